#include "content/procedural/gem_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "content/procedural/assets.hpp"

namespace content::procedural {
namespace {

using hm::Mesh;
using hm::Vec2;
using hm::Vec3;

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A flat facet of a solid that is star-shaped about `center` (every facet is seen from there
// from behind), wound to face away from it.
void facet(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 center) {
  const Vec3 face = glm::cross(b - a, c - a);
  if (glm::dot(face, (a + b + c) / 3.0f - center) < 0) std::swap(b, c);
  m.add_triangle(a, b, c, {0.5f, 1}, {0, 0}, {1, 0});
}

// A thick badge from a flat outline in the xy plane that is star-shaped about `center`: each
// face is a bevel from the outline (at ±edge) to the outline shrunk towards the centre by
// `inner` (at ±bevel), then a low dome up to the centre (at ±dome). 8 triangles per outline
// point: both faces' dome and bevel, and the rim between them.
Mesh badge(const std::vector<Vec2>& outline, Vec2 center, float edge, float bevel, float dome, float inner) {
  Mesh m;
  const Vec3 middle{center.x, center.y, 0};
  const std::size_t n = outline.size();
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 apex{center.x, center.y, side * dome};
    for (std::size_t i = 0; i < n; ++i) {
      const Vec2 p0 = outline[i], p1 = outline[(i + 1) % n];
      const Vec2 q0 = center + (p0 - center) * inner, q1 = center + (p1 - center) * inner;
      const Vec3 o0{p0.x, p0.y, side * edge}, o1{p1.x, p1.y, side * edge};
      const Vec3 i0{q0.x, q0.y, side * bevel}, i1{q1.x, q1.y, side * bevel};
      facet(m, apex, i0, i1, middle);
      facet(m, o0, o1, i1, middle);
      facet(m, o0, i1, i0, middle);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 p0 = outline[i], p1 = outline[(i + 1) % n];
    const Vec3 f0{p0.x, p0.y, -edge}, f1{p1.x, p1.y, -edge}, b0{p0.x, p0.y, edge}, b1{p1.x, p1.y, edge};
    facet(m, f0, f1, b1, middle);
    facet(m, f0, b1, b0, middle);
  }
  return m;
}

}  // namespace

Mesh make_cut_gem(float radius, int mains) {
  Mesh m;
  const int n = std::max(3, mains);
  const float table_y = radius * 0.62f, table_r = radius * 0.56f;
  const float star_r = radius * 0.8f, star_y = radius * 0.42f;
  const float girdle = radius * 0.05f;
  const Vec3 culet{0, -radius * 1.1f, 0};
  const float lower = 0.55f;  // how far down the pavilion the lower-girdle facets reach
  const Vec3 center{0, 0, 0};
  auto at = [&](float r, float y, float step) {
    const float phi = kTau * step / static_cast<float>(n);
    return Vec3{std::cos(phi) * r, y, std::sin(phi) * r};
  };
  const Vec3 table_center{0, table_y, 0};
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<float>(k);
    const Vec3 t0 = at(table_r, table_y, i), t1 = at(table_r, table_y, i + 1);
    const Vec3 s = at(star_r, star_y, i + 0.5f), s_before = at(star_r, star_y, i - 0.5f);
    const Vec3 g0 = at(radius, girdle, i), gh = at(radius, girdle, i + 0.5f), g1 = at(radius, girdle, i + 1);
    const Vec3 d0 = at(radius, -girdle, i), dh = at(radius, -girdle, i + 0.5f), d1 = at(radius, -girdle, i + 1);
    const Vec3 l0 = d0 + (culet - d0) * lower, l1 = d1 + (culet - d1) * lower;
    // Crown.
    facet(m, table_center, t0, t1, center);  // table
    facet(m, t0, t1, s, center);             // star
    facet(m, t0, s, g0, center);             // kite round t0: the half after it
    facet(m, t0, g0, s_before, center);      // and the half before it
    facet(m, s, g0, gh, center);             // upper girdle facets
    facet(m, s, gh, g1, center);
    // Girdle band.
    facet(m, g0, gh, dh, center);
    facet(m, g0, dh, d0, center);
    facet(m, gh, g1, d1, center);
    facet(m, gh, d1, dh, center);
    // Pavilion.
    facet(m, d0, dh, l0, center);  // lower girdle facets
    facet(m, dh, d1, l1, center);
    facet(m, dh, l1, l0, center);
    facet(m, l0, l1, culet, center);  // main
  }
  return m;
}

Mesh make_shield_gem(float height) {
  // A heater shield: a flat top with cut corners, sides curving in to the point below (convex).
  const float s = height / 0.9f;
  std::vector<Vec2> outline = {{-0.36f, 0.42f}, {0.36f, 0.42f},  {0.42f, 0.34f},  {0.42f, 0.12f}, {0.36f, -0.1f},
                               {0.22f, -0.32f}, {0.0f, -0.48f},  {-0.22f, -0.32f}, {-0.36f, -0.1f}, {-0.42f, 0.12f},
                               {-0.42f, 0.34f}};
  for (Vec2& p : outline) p *= s;
  return badge(outline, Vec2{0, 0.02f} * s, 0.06f * s, 0.13f * s, 0.17f * s, 0.62f);
}

Mesh make_speed_gem(float height) {
  // A bolt of two slanted blades meeting in a step; its two inner corners leave a small middle
  // from which the whole outline is seen.
  const float s = height;
  std::vector<Vec2> outline = {{0.2f, 0.5f}, {-0.3f, -0.02f}, {-0.04f, -0.02f}, {-0.2f, -0.5f}, {0.3f, 0.1f}, {0.04f, 0.1f}};
  for (Vec2& p : outline) p *= s;
  return badge(outline, Vec2{0, 0.04f} * s, 0.05f * s, 0.1f * s, 0.12f * s, 0.6f);
}

Mesh make_sparkle() {
  Mesh m;
  const Vec3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
  const Vec3 ring[4] = {{0.2f, 0, 0}, {0, 0, 0.2f}, {-0.2f, 0, 0}, {0, 0, -0.2f}};
  for (int i = 0; i < 4; ++i) {
    facet(m, top, ring[i], ring[(i + 1) % 4], {0, 0, 0});
    facet(m, bottom, ring[(i + 1) % 4], ring[i], {0, 0, 0});
  }
  return m;
}

void register_gem_meshes(hm::MeshLibrary& lib) {
  lib.add(asset::kCutGem, make_cut_gem());
  lib.add(asset::kShieldGem, make_shield_gem());
  lib.add(asset::kSpeedGem, make_speed_gem());
  lib.add(asset::kSparkle, make_sparkle());
}

}  // namespace content::procedural
