#pragma once
// The character set-up of a level. For now it only holds the normal speed of the level's
// character, which the speed pickup restores when its boost ends.
#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"

namespace game {

class instCharacter : public hm::Component {
public:
  // True while the Devil runs the level (it makes no footstep sound); set by the character
  // set-up once the roster is in the game.
  static inline hm::Static<bool> isDevil{false};

  float character_speed = 4.5f;
};

}  // namespace game
