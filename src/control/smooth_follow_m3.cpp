/*
 * Carries the velocity between physics steps, so the glide keeps its momentum when the target
 * moves.
 */
#include "control/smooth_follow_m3.hpp"

#include <algorithm>

#include "platform/core/object.hpp"
#include "platform/core/time.hpp"

namespace game {

hm::Vec3 glide_towards(const hm::Vec3& current, const hm::Vec3& destination, hm::Vec3& velocity,
                       float smooth_time, float dt) {
  const float T = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / T;
  const float x = omega * dt;
  // The polynomial approximates exp(-x) closely for small x: smooth time 0.15 and dt 0.02 give x =
  // 0.267 and e = 0.766.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const hm::Vec3 c = current - destination;
  const hm::Vec3 k = (velocity + omega * c) * dt;
  velocity = (velocity - omega * k) * e;
  hm::Vec3 next = destination + (c + k) * e;
  // A positive product means the new position lies beyond the destination as seen from the current
  // one.
  if (glm::dot(destination - current, next - destination) > 0) {
    next = destination;
    velocity = {0, 0, 0};
  }
  return next;
}

void SmoothFollowM3::on_physics_step() {
  hm::Object* followed = target.get();
  if (!followed) return;
  hm::Transform& camera = transform();
  camera.set_position(glide_towards(camera.position(), followed->transform.position(), velocity, dampTime, time().delta));
}

}  // namespace game
