/*
 * Works out a wanted point from the target's pose, lets the wall ray override it, eases the
 * position and then turns the camera. The rotation comes last because it is aimed from the
 * position just reached.
 */
#include "control/smooth_follow_with_camera_bumper.hpp"

#include <algorithm>

#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics_world.hpp"

namespace game {
namespace {

// Clamping stops a long step from overshooting: dt 0.3 with damping 5 gives 1.5, which counts as
// 1.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
hm::Vec3 lerp(const hm::Vec3& a, const hm::Vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

hm::Quat look_rotation(const hm::Vec3& direction, const hm::Vec3& up, const hm::Quat& fallback) {
  const hm::Vec3 forward = hm::normalized_or_zero(direction);
  const hm::Vec3 right = hm::normalized_or_zero(glm::cross(up, forward));
  // Either zero vector would leave the matrix without a valid axis, so no rotation can be built
  // from it.
  if (forward == hm::Vec3{0, 0, 0} || right == hm::Vec3{0, 0, 0}) return fallback;
  const hm::Vec3 true_up = glm::cross(forward, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, true_up, forward)));
}

void SmoothFollowWithCameraBumper::on_create() {
  if (hm::Object* followed = target.get()) object().set_parent(followed, true);
}

void SmoothFollowWithCameraBumper::on_physics_step() {
  hm::Object* followed = target.get();
  if (!followed) return;
  const float dt = time().delta;
  const hm::Transform& t = followed->transform;

  hm::Vec3 wanted = t.transform_point({0, height, -distance});
  const hm::Vec3 back = t.rotation() * -hm::kForward;
  hm::RayHit hit;
  // The target's own collider is no obstacle, so a hit on it leaves the wanted point unchanged.
  if (hm::physics(world()).raycast(t.transform_point(bumperRayOffset), back, bumperDistanceCheck, hit) &&
      hit.object != followed) {
    wanted.x = hit.point.x;
    wanted.z = hit.point.z;
    // The small factor keeps the height near the hit: with dt 0.02, damping 5, hit height 2,
    // bumper height 1 and wanted height 1 it is 3 - 2 × 0.1 = 2.8.
    wanted.y = lerp(hit.point.y + bumperCameraHeight, wanted.y, dt * damping);
  }

  hm::Transform& camera = transform();
  camera.set_position(lerp(camera.position(), wanted, dt * damping));

  const hm::Vec3 look = t.transform_point(targetLookAtOffset);
  const hm::Quat current = camera.rotation();
  const hm::Quat desired = look_rotation(look - camera.position(), t.up(), current);
  camera.set_rotation(smoothRotation ? glm::slerp(current, desired, std::clamp(dt * rotationDamping, 0.0f, 1.0f))
                                     : desired);
}

}  // namespace game
