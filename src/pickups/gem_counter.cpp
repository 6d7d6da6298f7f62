/*
 * Takes an ordinary gem in two steps joined by GemRedStop: the player's entry sets it and starts
 * the flight, and the following leave clears it, counts the points and schedules the destruction.
 * on_frame spins the gem while visible and moves it once shouldFlyUp is set.
 */
#include "pickups/gem_counter.hpp"

#include "flow/gui_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/colliders.hpp"
#include "pickups/pickup_motion.hpp"
#include "progress/score_counter.hpp"

namespace game {

void GemCounter::on_first_frame() {
  targetPosition = pickup::kFlyTarget;
  currentPosition = transform().position();
  GemRedStop = false;
  add10p = 5;
}

void GemCounter::on_frame() {
  const float dt = time().delta;
  if (rotateCulling) pickup::spin_about_world_up(transform(), kSpinRate, dt);
  if (shouldFlyUp) pickup::fly_step(transform(), targetPosition, dt, fireworks_effects.get(), currentPosition);
}

void GemCounter::on_trigger_enter(hm::Collider& other) {
  if (!pickup::is_player(other) || GemRedStop) return;
  fireworks_effects = pickup::show_burst_effect(object());
  GemRedStop = true;
  shouldFlyUp = true;
  pickup::let_triggers_move(object());
  if (GUIController* gui = GUIController::Instance->get()) gui->Show_Hedra_Fireworks();
}

void GemCounter::on_trigger_leave(hm::Collider& /*other*/) {
  // A leave counts only after a take. Clearing the flag before scoring keeps a further leave from
  // counting the same take twice.
  if (!GemRedStop) return;
  GemRedStop = false;
  scoreCounter::UpdateScore();
  object().destroy(kDestroyDelay);
}

}  // namespace game
