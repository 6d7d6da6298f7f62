#include "control/camera_relative_control.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {

void CameraRelativeControl::on_first_frame() {
  if (prefs().has_key("Controls_Joystick")) {
    isJoystickControl = true;
  } else {
    character = hm::Ref<hm::CharacterMover>(object().get<hm::CharacterMover>());
    if (hm::Object* spawn = world().find("PlayerSpawn")) transform().set_position(spawn->transform.position());
  }
  isMovementEnabled = true;
}

void CameraRelativeControl::on_mover_contact(const hm::MoverContact& contact) {
  const hm::Object* other = contact.object;
  if (!other && contact.collider) other = &contact.collider->object();
  if (!other) return;
  if (other->tag == "StopMovement") moveForward = false;
  sidewalkSound = other->tag == "sidewalk";
}

}  // namespace game
