#pragma once
// Signed distances of 2D shapes (negative inside, in picture units) and colour blending, for the
// procedural pictures drawn a pixel at a time (the hint pictures, the offer badges).
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/math.hpp"

namespace content::procedural::distance_fields {

using hm::Color;
using hm::Vec2;

inline float dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float len(Vec2 a) { return std::sqrt(dot2(a, a)); }

inline float circle(Vec2 p, Vec2 c, float r) { return len(p - c) - r; }

inline float capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 ab = b - a, ap = p - a;
  const float t = std::clamp(dot2(ap, ab) / std::max(dot2(ab, ab), 1e-9f), 0.0f, 1.0f);
  return len(ap - ab * t) - r;
}

inline float rounded_box(Vec2 p, Vec2 c, Vec2 half, float r) {
  const Vec2 q{std::abs(p.x - c.x) - half.x + r, std::abs(p.y - c.y) - half.y + r};
  const Vec2 out{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return len(out) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A polygon given corner by corner (either winding).
inline float polygon(Vec2 p, const std::vector<Vec2>& corners) {
  float nearest = 1e30f;
  bool inside = false;
  for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
    const Vec2 a = corners[j], b = corners[i];
    const Vec2 e = b - a, w = p - a;
    const float t = std::clamp(dot2(w, e) / dot2(e, e), 0.0f, 1.0f);
    nearest = std::min(nearest, len(w - e * t));
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
  }
  return inside ? -nearest : nearest;
}

// `above` laid over `below` (straight alpha).
inline Color over(Color below, Color above) {
  const float a = above.a + below.a * (1 - above.a);
  if (a <= 0) return {above.r, above.g, above.b, 0};
  auto ch = [&](float b, float t) { return (t * above.a + b * below.a * (1 - above.a)) / a; };
  return {ch(below.r, above.r), ch(below.g, above.g), ch(below.b, above.b), a};
}

}  // namespace content::procedural::distance_fields
