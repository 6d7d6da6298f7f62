#pragma once
// Vector and rotation types of the engine, and the few helpers the game's rules are written in.
//
// The world frame is the one a player sees: +x right, +y up, +z forward. Rotations are
// quaternions; Euler angles are degrees applied in the order z, then x, then y (roll, pitch,
// yaw) and read back in the range [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hm {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

Quat quat_from_euler(const Vec3& degrees);
Vec3 euler_from_quat(const Quat& rotation);  // each angle in [0, 360)

// Moves `current` towards `target` by at most `max_step`: the target itself when the distance
// is zero or within reach, else a step of `max_step` along the straight line.
Vec3 move_towards(const Vec3& current, const Vec3& target, float max_step);
float move_towards(float current, float target, float max_step);

// Normalised vector, or zero for vectors of length 0.00001 or less.
Vec3 normalized_or_zero(const Vec3& v);

}  // namespace hm
