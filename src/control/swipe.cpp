/*
 * Gives each gesture a fixed name; a value outside the enumeration yields a question mark.
 */
#include "control/swipe.hpp"

namespace game {

const char* to_string(Swipe swipe) {
  switch (swipe) {
    case Swipe::None: return "None";
    case Swipe::Up: return "Up";
    case Swipe::Down: return "Down";
    case Swipe::Left: return "Left";
    case Swipe::Right: return "Right";
  }
  return "?";
}

}  // namespace game
