/*
 * Drives the swipe controller's speed and the flame from the diamond's state. on_first_frame
 * settles whether the permanent item applies, and that choice decides what a touch does: a timed
 * boost ended by BackToNormalSpeed, or only the burst, sound and flight. The spin runs while the
 * diamond is visible, the flight once it is taken.
 */
#include "pickups/gem_diamond.hpp"

#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/prefs/preferences.hpp"
#include "pickups/pickup_motion.hpp"

namespace game {

void GemDiamond::on_first_frame() {
  targetPosition = pickup::kFlyTarget;
  currentPosition = transform().position();
  // Only the key's existence counts. It is read once, so a key stored later does not change
  // isSS_on for this diamond.
  if (prefs().has_key("SS_On")) {
    if (hm::Object* f = flame.get()) f->set_active(true);
    SetSwipeSpeed(kBoostSpeed);
    isSS_on = true;
  }
}

void GemDiamond::on_frame() {
  const float dt = time().delta;
  if (GemDiamondCulling) pickup::spin_about_world_up(transform(), kSpinRate, dt);
  if (shouldFlyUp) pickup::fly_step(transform(), targetPosition, dt, fireworks_effects.get(), currentPosition);
}

// Every entry of the player repeats the boost; the flight takes the diamond away at once.
void GemDiamond::on_trigger_enter(hm::Collider& other) {
  if (!pickup::is_player(other)) return;
  musicSwitcher* sound = musicSwitcherScript.get();
  if (!isSS_on) {
    if (sound) {
      sound->GemSound();
      sound->SpeedSound();
    }
    shouldFlyUp = true;
    SetSwipeSpeed(kBoostSpeed);
    if (hm::Object* f = flame.get()) f->set_active(true);
    start(BackToNormalSpeed());
    fireworks_effects = pickup::show_burst_effect(object());
  } else {
    fireworks_effects = pickup::show_burst_effect(object());
    if (sound) sound->GemSound();
    shouldFlyUp = true;
    // No BackToNormalSpeed starts in this branch, so the permanent speed and flame are left as
    // they are.
    object().destroy(kShowDestroyDelay);
  }
  pickup::let_triggers_move(object());
}

hm::Sequence GemDiamond::BackToNormalSpeed() {
  co_await hm::wait(kBoostSeconds);
  if (hm::Object* f = flame.get()) f->set_active(false);
  // The normal speed is read from the character when the boost ends, not saved at the touch. A
  // diamond taken during another's boost would otherwise save 8 and restore that.
  if (instCharacter* character = instCharacterScript.get()) SetSwipeSpeed(character->character_speed);
  shouldFlyUp = false;
  object().destroy();
}

void GemDiamond::SetSwipeSpeed(float speed) {
  if (CameraRelativeControl* control = CameraRelativeControlScript.get()) control->speed = speed;
}

}  // namespace game
