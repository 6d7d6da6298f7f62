#pragma once
// The swipe-mode controller on the player's object, next to its character mover. It stays
// enabled in both control modes and idles in joystick mode, where UltimateController moves the
// character; other components read and write its public state in both modes (the ghosts clear
// `moveForward` and `isMovementEnabled`, the power-ups and the character roster set `speed`,
// the footstep sound reads `sidewalkSound`).
//
// What it does so far:
//  - first frame: in joystick mode it only notes `isJoystickControl`; in swipe mode it finds its
//    mover and puts the character on the active "PlayerSpawn" object, if there is one; in both
//    modes gestures become enabled;
//  - contacts: a collider tagged "StopMovement" stops the run, and `sidewalkSound` follows
//    whether the last touched collider is tagged "sidewalk".
//
// NOT WRITTEN YET: the swipe steering itself — applying the published gesture each frame, the
// forward run, gravity, the swipe-mode jump (`JumpJS`) and `MoveStop`. Those arrive together
// with the gesture detector (SwipeManager); until then a swipe-mode character stands where it
// spawned.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/character_mover.hpp"
#include "progress/end_timer2.hpp"

namespace game {

class SwipeManager;  // the gesture detector, part of the swipe steering still to come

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

  void on_first_frame() override;
  void on_mover_contact(const hm::MoverContact& contact) override;
};

}  // namespace game
