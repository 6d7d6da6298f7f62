/*
 * Each physics step adds gravity to a stored fall velocity and moves the object's CharacterMover
 * by that plus its forward speed.
 */
#include "content/lane_runner.hpp"

#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics_world.hpp"
#include "progress/end_timer2.hpp"

namespace content {

void LaneRunner::on_physics_step() {
  auto* mover = object().get<hm::CharacterMover>();
  if (!mover) return;
  const float dt = time().delta;
  fall_ += hm::physics(world()).gravity * dt;
  mover->move((hm::kForward * speed + fall_) * dt);
  // Without this reset the fall speed would keep growing while walking.
  if (mover->is_grounded()) fall_ = {0, 0, 0};
}

}  // namespace content
