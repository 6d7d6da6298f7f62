#pragma once
// The swipe-mode gesture detector. Every frame it looks at the first finger on the screen and,
// when that finger lifts, publishes what the touch was:
//  - shorter than `minSwipeLength` pixels: a tap — `swipeDirection` None, `StopCharacter` and
//    `itsTap` set;
//  - otherwise the normalised travel is classified: within 0.35 of an axis it is Up, Down,
//    Left or Right and clears `StopCharacter`; a diagonal changes nothing. In the menu scene
//    swipes are not classified at all (taps still count).
// With no finger down `swipeDirection` is None, so a swipe is current for the frame its finger
// lifts. While a touch is in progress the last value stays.
//
// `swipeDirection` is process-wide: the swipe controller, the footstep sound and the first-run
// hints all read the one value.
#include <string>

#include "control/swipe.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/process_state.hpp"

namespace game {

class SwipeManager : public hm::Component {
public:
  float minSwipeLength = 200.0f;
  hm::Vec2 firstPressPos{0, 0};
  hm::Vec2 secondPressPos{0, 0};
  hm::Vec2 currentSwipe{0, 0};
  static inline hm::Static<Swipe> swipeDirection{Swipe::None};
  bool StopCharacter = false;
  bool itsTap = false;
  std::string levelDetect;

  // The per-frame gesture step.
  void DetectSwipe();

  void on_first_frame() override;
  void on_frame() override { DetectSwipe(); }

  static constexpr float kAxisTolerance = 0.35f;

private:
  // The finger whose beginning set `firstPressPos`. A finger that begins and lifts within one
  // frame is never seen beginning; it then starts where it ended, instead of at the previous
  // touch's start.
  int pressedTouch_ = -1;
};

// The direction of a normalised swipe vector: Up, Down, Left, Right, or None for a diagonal.
Swipe classify_swipe(hm::Vec2 normalised);

}  // namespace game
