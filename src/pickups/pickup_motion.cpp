/*
 * Stateless steps for a pickup: the caller keeps the burst returned by show_burst_effect and the
 * spot where the pickup was taken, and hands both to fly_step.
 */
#include "pickups/pickup_motion.hpp"

namespace game::pickup {

bool is_player(const hm::Collider& other) { return other.object().tag == "Player"; }

void spin_about_world_up(hm::Transform& transform, float degrees_per_second, float dt) {
  transform.rotate_about_world_up(degrees_per_second * dt);
}

void fly_step(hm::Transform& transform, const hm::Vec3& target, float dt, hm::Object* burst,
              const hm::Vec3& taken_at) {
  transform.set_position(hm::move_towards(transform.position(), target, kFlySpeed * dt));
  // Has to follow the move, which carries the child along: 0.5 units in a 1/60 s frame.
  if (burst) burst->transform.set_position(taken_at);
}

hm::Object* show_burst_effect(hm::Object& pickup) {
  if (pickup.children().empty()) return nullptr;
  hm::Object* burst = pickup.children().front();
  burst->set_active(true);
  return burst;
}

void let_triggers_move(hm::Object& pickup) {
  for (const auto& component : pickup.components()) {
    // Solid colliders keep their setting.
    if (auto* collider = dynamic_cast<hm::Collider*>(component.get()); collider && collider->is_trigger) {
      collider->moving = true;
    }
  }
}

}  // namespace game::pickup
