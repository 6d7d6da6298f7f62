#pragma once
// How near a picture's colour is to a sky: window tests tell a level's own sky from the others.
#include <algorithm>

#include "platform/core/math.hpp"
#include "platform/render/light.hpp"

namespace hm::testing {

inline Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// The distance from `p` to the nearest colour of the sky's gradient, horizon to zenith.
inline float off_sky(Vec3 p, const Sky& sky) {
  const Vec3 a = rgb(sky.horizon), b = rgb(sky.zenith);
  const float t = std::clamp(glm::dot(p - a, b - a) / std::max(1e-6f, glm::dot(b - a, b - a)), 0.0f, 1.0f);
  return glm::length(p - (a + (b - a) * t));
}

}  // namespace hm::testing
