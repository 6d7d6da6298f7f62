#pragma once
// The character set-up of a level. For now it only holds the normal speed of the level's
// character, which the speed pickup restores when its boost ends.
#include "platform/core/component.hpp"

namespace game {

class instCharacter : public hm::Component {
public:
  float character_speed = 4.5f;
};

}  // namespace game
