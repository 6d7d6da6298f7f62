#pragma once
// The level score: one process-wide integer that gems raise and the ghost panel lowers.
// Reset to 0 at every scene start by the scene controller; nothing else resets it.
#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"

namespace game {

class scoreCounter : public hm::Component {
public:
  static inline hm::Static<std::int32_t> score{0};

  // Adds one gem's value and refreshes the points display of the level clock.
  static void UpdateScore();
  // Takes the price of a continue (20); the caller refreshes the display.
  static void SubtractScore();
};

}  // namespace game
