#pragma once
// The diamond's joystick-mode side: in joystick mode the player's touch raises the joystick
// controller's speed to 8, and 7 s later the controller goes back to its start speed (which is
// 8 itself with the permanent speed item).
//
// GemDiamond, on the same object, removes the diamond at the very moment the 7 s end. The reset
// does not depend on which of the two runs first: a destroy takes effect at the end of the
// frame, after every sequence due in that frame has run. Should the diamond go before its 7 s
// are up (the content removes it, the scene is left) a pending reset is applied as it goes, so
// the joystick never keeps the boost.
#include "platform/core/component.hpp"
#include "platform/core/sequence.hpp"

namespace game {

class gemDiamondCS : public hm::Component {
public:
  static constexpr float kBoostSpeed = 8.0f;
  static constexpr float kBoostSeconds = 7.0f;

  hm::Sequence BackToNormalSpeed();

  void on_first_frame() override;
  void on_trigger_enter(hm::Collider& other) override;
  void on_destroy() override;

private:
  static void BackToStartSpeed();

  bool isJoystickControl = false;
  int resetsPending_ = 0;  // boosts given whose 7 s have not ended
};

}  // namespace game
