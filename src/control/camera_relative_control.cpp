/*
 * Turns the shared swipe state into movement of the character mover. A frame first lets the
 * gesture change heading and run flag, then adds run, carried velocity and gravity into one move,
 * and last asks the mover whether it stands on the ground. JumpJS only loads the carried velocity,
 * which the next frame's move uses up. Contacts and MoveStop work through the same public flags.
 */
#include "control/camera_relative_control.hpp"

#include "control/music_switcher.hpp"
#include "flow/inst_character.hpp"
#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {

void CameraRelativeControl::on_first_frame() {
  if (prefs().has_key("Controls_Joystick")) {
    isJoystickControl = true;
  } else {
    // Set in swipe mode only; while the reference is empty, JumpJS and MoveStop return without
    // effect.
    character = hm::Ref<hm::CharacterMover>(object().get<hm::CharacterMover>());
    // Only the position is taken from the spawn object; the character keeps its own rotation.
    if (hm::Object* spawn = world().find("PlayerSpawn")) transform().set_position(spawn->transform.position());
  }
  isMovementEnabled = true;
}

void CameraRelativeControl::on_frame() {
  if (isJoystickControl) return;
  hm::CharacterMover* mover = character.get();
  if (!mover) return;
  const float dt = time().delta;
  const EndTimer2* exit = EndTimer2Script.get();
  const bool ended = exit && exit->EndOfLevel;
  // Under the pause panel (time scale 0) a gesture must not turn or start the runner either.
  const bool paused = time().time_scale == 0;

  if (!ended && !paused && isMovementEnabled) {
    switch (SwipeManager::swipeDirection.get()) {
      case Swipe::Up:
        moveForward = true;
        break;
      case Swipe::Down:
        transform().rotate_about_world_up(180.0f);
        moveForward = true;
        break;
      case Swipe::Left:
        transform().rotate_about_world_up(-90.0f);
        moveForward = true;
        break;
      case Swipe::Right:
        transform().rotate_about_world_up(90.0f);
        moveForward = true;
        break;
      case Swipe::None:
        // The tap is looked at only when no swipe is published, so a swipe wins over a stop.
        if (const SwipeManager* detector = SwipeManagerScript.get(); detector && detector->StopCharacter) {
          moveForward = false;
        }
        break;
    }
  }

  hm::Vec3 m{0, 0, 0};
  if (ended) {
    moveForward = false;
  } else if (moveForward) {
    // The forward direction is read after the turn above, so a swipe already steers this frame's
    // move.
    m = transform().forward() * speed;
  }

  // Gravity enters twice: once through the carried velocity and once directly.
  const hm::Vec3 g = hm::physics(world()).gravity;
  // For a standing character with gravity y = -10 and dt = 0.02, velocity.y becomes -0.2 and the
  // move is (-0.2 - 10) * 0.02 = -0.204.
  velocity.y += g.y * dt;
  m = (m + velocity + g) * dt;
  mover->move(m);
  movement2 = m;
  // This has to follow the move, so that a landing counts in the same frame. Without the reset,
  // fall speed would pile up by g * dt per frame while standing.
  if (mover->is_grounded()) {
    isMovementEnabled = true;
    velocity = {0, 0, 0};
  }
}

void CameraRelativeControl::JumpJS() {
  hm::CharacterMover* mover = character.get();
  if (!mover || !mover->is_grounded()) return;
  // No take-off under the end panel or the pause panel: it would still happen once play resumes.
  const EndTimer2* exit = EndTimer2Script.get();
  if ((exit && exit->EndOfLevel) || time().time_scale == 0) return;
  // The horizontal part stays in the carried velocity until on_frame finds the mover grounded and
  // zeroes it.
  const hm::Vec3 v = mover->velocity();
  velocity = {v.x, jumpSpeed, v.z};
  if (musicSwitcher* sound = musicSwitcher::Instance.get().get()) sound->JumpSound();
  isMovementEnabled = false;
}

void CameraRelativeControl::MoveStop() {
  hm::CharacterMover* mover = character.get();
  if (!mover || !mover->is_grounded()) return;
  // The Devil character skips only the message; its run flag is still cleared below.
  if (!instCharacter::isDevil) object().broadcast("Move_Stop");
  moveForward = false;
}

void CameraRelativeControl::on_mover_contact(const hm::MoverContact& contact) {
  const hm::Object* other = contact.object;
  // A contact can name just a collider, whose object then supplies the tag.
  if (!other && contact.collider) other = &contact.collider->object();
  if (!other) return;
  if (other->tag == "StopMovement") moveForward = false;
  sidewalkSound = other->tag == "sidewalk";
}

}  // namespace game
