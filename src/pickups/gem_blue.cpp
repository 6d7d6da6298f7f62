/*
 * Spins the gem while it is visible and, on the player's first touch, either starts the shield or
 * just sends the gem off. The static shieldOnBool makes that choice and is shared by all blue
 * gems. The gem that sets it also starts ShieldOff, which clears it 20 s later.
 */
#include "pickups/gem_blue.hpp"

#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/colliders.hpp"
#include "pickups/pickup_motion.hpp"

namespace game {

void GemBlue::on_first_frame() {
  targetPosition = pickup::kFlyTarget;
  currentPosition = transform().position();
}

void GemBlue::on_frame() {
  const float dt = time().delta;
  if (GemBlueCulling) pickup::spin_about_world_up(transform(), kSpinRate, dt);
  if (shouldFlyUp) pickup::fly_step(transform(), targetPosition, dt, fireworks_effects.get(), currentPosition);
}

void GemBlue::on_trigger_enter(hm::Collider& other) {
  // doOnce is per gem, unlike shieldOnBool, so touching the gem again during its flight or its 20
  // s wait has no effect.
  if (!pickup::is_player(other) || doOnce) return;
  doOnce = true;
  musicSwitcher* sound = musicSwitcherScript.get();
  if (!shieldOnBool) {
    if (sound) {
      sound->GemSound();
      sound->ShieldSound();
    }
    shouldFlyUp = true;
    shieldOnBool = true;
    if (hm::Object* visual = shield.get()) visual->set_active(true);
    start(ShieldOff());
    TakeBurst();
  } else {
    TakeBurst();
    if (sound) sound->GemSound();
    shouldFlyUp = true;
    // No ShieldOff starts here, so the running shield's flag and visual stay in the charge of the
    // gem that switched them on.
    object().destroy(kDestroyDelay);
  }
  pickup::let_triggers_move(object());
}

void GemBlue::TakeBurst() { fireworks_effects = pickup::show_burst_effect(object()); }

hm::Sequence GemBlue::ShieldOff() {
  co_await hm::wait(kShieldSeconds);
  shieldOnBool = false;
  if (hm::Object* visual = shield.get()) visual->set_active(false);
  shouldFlyUp = false;
  object().destroy();
}

}  // namespace game
