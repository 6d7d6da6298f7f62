/*
 * Ignores colliders not tagged "Player"; for a match it updates the score and then deactivates the
 * pad's own object.
 */
#include "content/score_pad.hpp"

#include "platform/core/object.hpp"
#include "platform/physics/colliders.hpp"
#include "progress/score_counter.hpp"

namespace content {

void ScorePad::on_trigger_enter(hm::Collider& other) {
  if (other.object().tag != "Player") return;
  game::scoreCounter::UpdateScore();
  object().set_active(false);
}

}  // namespace content
