/*
 * Converts between Euler degrees and quaternions, and provides stepping and normalising helpers
 * that guard against dividing by a zero length.
 */
#include "platform/core/math.hpp"

#include <cmath>
#include <glm/gtx/euler_angles.hpp>

namespace hm {

Quat quat_from_euler(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

static float wrap_degrees(float degrees) {
  // fmod keeps the sign, so -90 stays -90 here and becomes 270 on the next line.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in float, hence this second
  // check.
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  // Snap the last bit of float noise so that 180 reads as 180, not 179.99998.
  const float rounded = std::round(wrapped * 1000.0f) / 1000.0f;
  if (std::fabs(rounded - wrapped) < 1e-4f) wrapped = rounded;
  // The snap above can lift 359.99997 to 360, which has to read as 0.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

Vec3 euler_from_quat(const Quat& rotation) {
  float yaw = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(rotation), yaw, pitch, roll);
  return {wrap_degrees(glm::degrees(pitch)), wrap_degrees(glm::degrees(yaw)),
          wrap_degrees(glm::degrees(roll))};
}

Vec3 move_towards(const Vec3& current, const Vec3& target, float max_step) {
  const Vec3 delta = target - current;
  const float distance = glm::length(delta);
  // The zero test matters when max_step is negative: without it, equal points would reach the
  // division below.
  if (distance == 0.0f || distance <= max_step) return target;
  return current + delta / distance * max_step;
}

float move_towards(float current, float target, float max_step) {
  if (std::fabs(target - current) <= max_step) return target;
  return current + (target > current ? max_step : -max_step);
}

Vec3 normalized_or_zero(const Vec3& v) {
  const float length = glm::length(v);
  return length > 0.00001f ? v / length : Vec3{0, 0, 0};
}

}  // namespace hm
