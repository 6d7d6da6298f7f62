#include "control/swipe_manager.hpp"

#include "platform/core/world.hpp"
#include "platform/input/input.hpp"

namespace game {

Swipe classify_swipe(hm::Vec2 v) {
  constexpr float k = SwipeManager::kAxisTolerance;
  const bool near_vertical = -k < v.x && v.x < k;
  const bool near_horizontal = -k < v.y && v.y < k;
  if (v.y > 0 && near_vertical) return Swipe::Up;
  if (v.y < 0 && near_vertical) return Swipe::Down;
  if (near_horizontal && v.x < 0) return Swipe::Left;
  if (near_horizontal && v.x > 0) return Swipe::Right;
  return Swipe::None;
}

void SwipeManager::on_first_frame() { levelDetect = world().active_scene_name(); }

void SwipeManager::DetectSwipe() {
  const hm::Input& in = hm::input(world());
  const std::vector<hm::Touch>& touches = in.touches;
  if (touches.empty()) {
    swipeDirection = Swipe::None;
    return;
  }
  // While the map pans and zooms under the fingers they are the map's: a drag there is no swipe
  // and a tap no stop.
  if (in.pan_zoom) {
    pressedTouch_ = -1;
    swipeDirection = Swipe::None;
    return;
  }
  const hm::Touch& t = touches.front();
  // A finger on the jump button (or any button) presses it; it is neither a swipe nor the tap
  // that stops the runner.
  if (t.on_button) {
    swipeDirection = Swipe::None;
    return;
  }
  if (t.phase == hm::TouchPhase::Began) {
    firstPressPos = t.position;
    pressedTouch_ = t.id;
    itsTap = false;
  }
  if (t.phase != hm::TouchPhase::Ended) return;
  if (pressedTouch_ != t.id) {
    firstPressPos = t.position - t.delta;
    itsTap = false;
  }
  pressedTouch_ = -1;

  secondPressPos = t.position;
  currentSwipe = secondPressPos - firstPressPos;
  const float length = glm::length(currentSwipe);
  if (length < minSwipeLength || length == 0.0f) {
    swipeDirection = Swipe::None;
    StopCharacter = true;
    itsTap = true;
    return;
  }
  currentSwipe /= length;
  if (levelDetect == "menu") return;

  const Swipe direction = classify_swipe(currentSwipe);
  if (direction == Swipe::None) return;  // diagonal: nothing changes
  swipeDirection = direction;
  StopCharacter = false;
}

}  // namespace game
