#pragma once
// The swipe-mode controller on the player's object, next to its character mover. It stays
// enabled in both control modes and idles in joystick mode, where UltimateController moves the
// character; other components read and write its public state in both modes (the ghosts clear
// `moveForward` and `isMovementEnabled`, the power-ups and the character roster set `speed`,
// the footstep sound reads `sidewalkSound`).
//
//  - first frame: in joystick mode it only notes `isJoystickControl`; in swipe mode it finds its
//    mover and puts the character on the active "PlayerSpawn" object, if there is one; in both
//    modes gestures become enabled;
//  - every frame (swipe mode): the published gesture steers — Up runs on, Down turns around,
//    Left and Right turn by 90 degrees about the world vertical, each also starting the run; a
//    tap (the detector's `StopCharacter`) stops it. The character runs along its own forward at
//    `speed`; gravity acts through the carried velocity and once more directly. The end of the
//    level stops the run and ignores gestures; gravity still acts. Under the pause panel (time
//    scale 0) gestures are ignored too. A grounded mover after the move re-enables gestures and
//    drops the carried velocity;
//  - `JumpJS` (the swipe-mode jump button): only when grounded, and neither after the end of the
//    level nor under the pause panel, takes off with `jumpSpeed`
//    upwards and the mover's horizontal velocity, and ignores gestures until grounded again
//    (no jump sound yet: the sound player has none to offer);
//  - contacts: a collider tagged "StopMovement" stops the run, and `sidewalkSound` follows
//    whether the last touched collider is tagged "sidewalk".
//
// Without a gesture detector the character still falls and keeps any run it was given; without
// a mover nothing moves.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/character_mover.hpp"
#include "control/swipe_manager.hpp"
#include "progress/end_timer2.hpp"

namespace game {

class CameraRelativeControl : public hm::Component {
public:
  hm::Ref<SwipeManager> SwipeManagerScript;
  hm::Ref<EndTimer2> EndTimer2Script;
  float speed = 4.5f;
  hm::Ref<hm::CharacterMover> character;
  hm::Vec3 velocity{0, 0, 0};
  hm::Vec3 movement2{0, 0, 0};
  bool moveForward = false;
  bool sidewalkSound = false;
  bool isMovementEnabled = false;
  float jumpSpeed = 8.0f;
  bool isJoystickControl = false;

  // The swipe-mode jump button.
  void JumpJS();
  // Stops the run when grounded, telling the model's animation ("Move_Stop") unless the Devil
  // character is in play.
  void MoveStop();

  void on_first_frame() override;
  void on_frame() override;
  void on_mover_contact(const hm::MoverContact& contact) override;
};

}  // namespace game
