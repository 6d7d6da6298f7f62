/*
 * Gives the joystick controller a timed boost and makes sure the reset follows. Each touch adds
 * one to resetsPending_ and starts a sequence that takes it off again after 7 s, and on_destroy
 * applies the reset if any are still outstanding.
 */
#include "pickups/gem_diamond_cs.hpp"

#include "control/ultimate_controller.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/prefs/preferences.hpp"
#include "pickups/pickup_motion.hpp"

namespace game {

void gemDiamondCS::on_first_frame() { isJoystickControl = prefs().has_key("Controls_Joystick"); }

void gemDiamondCS::on_trigger_enter(hm::Collider& other) {
  if (!pickup::is_player(other) || !isJoystickControl) return;
  if (UltimateController* controller = UltimateController::Instance.get().get()) controller->speed = kBoostSpeed;
  // A count, not a flag, because each entry starts its own wait: two entries make it 2, and the
  // first to end leaves 1 still pending.
  ++resetsPending_;
  start(BackToNormalSpeed());
}

hm::Sequence gemDiamondCS::BackToNormalSpeed() {
  co_await hm::wait(kBoostSeconds);
  --resetsPending_;
  BackToStartSpeed();
}

void gemDiamondCS::on_destroy() {
  if (resetsPending_ == 0) return;
  resetsPending_ = 0;
  BackToStartSpeed();
}

void gemDiamondCS::BackToStartSpeed() {
  if (UltimateController* controller = UltimateController::Instance.get().get()) controller->BackToStartSpeed();
}

}  // namespace game
