/*
 * Moves the object along a triangle wave of game time while it is visible, and hides the linked
 * objects when the runner arrives. The level index stored on the first frame decides whether the
 * rays go too.
 */
#include "control/arrow_0.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"

namespace game {

float arrow_0::BobHeight(float t) {
  // The floor keeps the remainder non-negative even for negative t; t = 2.5 gives r = 0.5 and a
  // height of 1.5.
  const float r = std::clamp(t - 2.0f * std::floor(t / 2.0f), 0.0f, 2.0f);
  return 1.0f + (1.0f - std::abs(r - 1.0f));
}

void arrow_0::on_first_frame() { whatLevelID = world().active_scene_index(); }

void arrow_0::on_frame() {
  if (!startfinishCulling) return;
  hm::Vec3 p = transform().position();
  p.y = BobHeight(time().time);
  transform().set_position(p);
}

void arrow_0::on_trigger_enter(hm::Collider& other) {
  if (other.object().tag != "Player") return;
  if (hm::Object* a = arrow.get()) a->set_active(false);
  if (whatLevelID >= kFirstLevelWithRays && whatLevelID <= kLastLevelWithRays) {
    if (hm::Object* r = rays.get()) r->set_active(false);
  }
}

}  // namespace game
