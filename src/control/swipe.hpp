#pragma once
// The gestures of swipe mode, as the detector publishes them (SwipeManager::swipeDirection).
#include <cstdint>

namespace game {

enum class Swipe : std::int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

const char* to_string(Swipe swipe);

}  // namespace game
