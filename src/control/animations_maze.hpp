#pragma once
// Joystick-mode animation of the character model: the model's Animator shows "idle", "run" or
// "jump" as the joystick controller broadcasts "Move_Stop", "Move_Run" and "Move_Jump" from the
// player's object (the model lies below it). A jump is bridged by a short timed sequence that
// shows "jump" until the controller's mover is grounded again and then returns to running or
// standing.
#include "platform/animation/animator.hpp"
#include "platform/core/component.hpp"

namespace game {

class UltimateController;

class animationsMaze : public hm::Component {
public:
  hm::Ref<hm::Animator> anim2;
  hm::Ref<UltimateController> CRC;

  animationsMaze();

  void Move_Stop();
  void Move_Run();
  void Move_Jump();
  hm::Sequence Move_Run_AfterJump();
  hm::Sequence Move_Idle_AfterJump();

  void on_first_frame() override;

  static constexpr float kFade = 0.2f;        // seconds of every cross-fade
  static constexpr float kTakeOff = 0.01f;    // wait before watching for the landing

private:
  // The controller's mover is on the ground. Without a controller or mover there is no flight
  // to wait for, so the sequences go straight back to the ground clips.
  bool grounded() const;
};

}  // namespace game
