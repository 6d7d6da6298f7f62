/*
 * Generates the primitive meshes from a few shared helpers, in three ways. Boxes and planes are
 * quads with a given normal. Round shapes push vertices with exact normals first and then join
 * them by index, so neighbouring triangles share vertices and shade smoothly. Cones, gems and
 * diamonds are separate flat triangles. The round and flat helpers correct the winding themselves,
 * so the shape functions may name corners in either order.
 */
#include "content/procedural/meshes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content::procedural {
namespace {

using hm::Mesh;
using hm::Vec2;
using hm::Vec3;

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// One face of a box: outward normal `n`, `up` along the face, half sizes along right and up.
void add_face(Mesh& m, Vec3 center, Vec3 n, Vec3 up, float half_right, float half_up) {
  // Seen from outside, right = up × (−n) in a left-handed frame; the quad then winds outwards.
  const Vec3 right = glm::cross(up, -n) * half_right;
  const Vec3 u = up * half_up;
  // The corners run bottom left, top left, top right, bottom right as seen from outside. For n =
  // +x and up = +y, up × (−n) is +z, so the face's width lies along z.
  m.add_quad(center - right - u, center - right + u, center + right + u, center + right - u);
}

// A triangle of a smooth mesh, wound so that it faces the way its vertex normals point.
void add_indexed(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const Vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
  const Vec3 normals = m.normals[a] + m.normals[b] + m.normals[c];
  // The vertices must already carry their normals, since their sum decides which side is the
  // front. Swapping two corners reverses the winding without touching the shared vertices.
  if (glm::dot(face, normals) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat triangle of a convex solid around `center`, wound to face away from it.
void add_facet(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 center) {
  const Vec3 face = glm::cross(b - a, c - a);
  // The direction from `center` to the triangle's centroid stands for outwards, which holds only
  // while `center` lies inside a convex solid. `a` keeps its place in the swap, so it always gets
  // the top middle of the texture.
  if (glm::dot(face, (a + b + c) / 3.0f - center) < 0) std::swap(b, c);
  m.add_triangle(a, b, c, {0.5f, 1}, {0, 0}, {1, 0});
}

// Appends to all three arrays together, so that one index is valid in each of them.
std::uint32_t vertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Latitude rings of a sphere from `from` to `to` (radians from the north pole), shifted up by
// `lift`; returns the index of the first vertex. Each ring has segments + 1 vertices (the seam
// is doubled for texture coordinates).
std::uint32_t sphere_band(Mesh& m, float radius, int segments, int rings, float from, float to, float lift,
                          float v_from, float v_to) {
  // Taken before any vertex is added, so several bands can share one mesh, as the two caps of a
  // capsule do.
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(rings);
    const float theta = from + (to - from) * t;
    // Runs to s == segments inclusive: the last vertex sits where the first does but has u = 1
    // instead of 0. Without it the final strip would squeeze the whole texture backwards. With 24
    // segments and 16 rings this gives 17 rows of 25 vertices.
    for (int s = 0; s <= segments; ++s) {
      const float phi = kTau * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      vertex(m, n * radius + Vec3{0, lift, 0}, n,
             {static_cast<float>(s) / static_cast<float>(segments), v_from + (v_to - v_from) * t});
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // a and b are neighbours on the upper ring, c and d lie below them on the next one.
      const std::uint32_t a = first + r * stride + s, b = a + 1, c = a + stride, d = c + 1;
      // Skip the zero-area triangles at the poles.
      if (glm::length(m.vertices[a] - m.vertices[b]) > 1e-6f) add_indexed(m, a, b, d);
      // A length threshold is used because the sine of pi in floats is not exactly zero, so the
      // vertices at the south pole only nearly coincide.
      if (glm::length(m.vertices[c] - m.vertices[d]) > 1e-6f) add_indexed(m, a, d, c);
    }
  }
  return first;
}

}  // namespace

Mesh make_box(Vec3 size) {
  Mesh m;
  const Vec3 h = size * 0.5f;
  // The half sizes follow each face's own right and up axes: z and y for the x faces, x and y for
  // the z faces, x and z for top and bottom.
  add_face(m, {h.x, 0, 0}, {1, 0, 0}, {0, 1, 0}, h.z, h.y);
  add_face(m, {-h.x, 0, 0}, {-1, 0, 0}, {0, 1, 0}, h.z, h.y);
  add_face(m, {0, 0, h.z}, {0, 0, 1}, {0, 1, 0}, h.x, h.y);
  add_face(m, {0, 0, -h.z}, {0, 0, -1}, {0, 1, 0}, h.x, h.y);
  add_face(m, {0, h.y, 0}, {0, 1, 0}, {0, 0, 1}, h.x, h.z);
  add_face(m, {0, -h.y, 0}, {0, -1, 0}, {0, 0, -1}, h.x, h.z);
  return m;
}

Mesh make_plane(float width, float depth) {
  Mesh m;
  // A single face looking up, with no underside; width runs along x and depth along z.
  add_face(m, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, width * 0.5f, depth * 0.5f);
  return m;
}

Mesh make_sphere(float radius, int segments, int rings) {
  Mesh m;
  // The full range from pole to pole, with v falling from 1 at the top to 0 at the bottom.
  sphere_band(m, radius, segments, rings, 0, std::numbers::pi_v<float>, 0, 1, 0);
  return m;
}

Mesh make_cylinder(float radius, float height, int segments) {
  Mesh m;
  const float h = height * 0.5f;
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    const float phi = kTau * u;
    const Vec3 n{std::cos(phi), 0, std::sin(phi)};
    // The side is stored in pairs, bottom then top, so step s starts at index first + 2s and the
    // next pair follows at + 2.
    vertex(m, n * radius + Vec3{0, -h, 0}, n, {u, 0});
    vertex(m, n * radius + Vec3{0, h, 0}, n, {u, 1});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    const std::uint32_t a = first + s * 2, b = a + 1, c = a + 2, d = a + 3;
    add_indexed(m, a, b, d);
    add_indexed(m, a, d, c);
  }
  // The caps get their own vertices with straight up or down normals. Sharing the side's vertices
  // would round off the shading at the rim.
  for (float side : {1.0f, -1.0f}) {
    const Vec3 n{0, side, 0};
    const std::uint32_t center = vertex(m, {0, h * side, 0}, n, {0.5f, 0.5f});
    const auto ring = static_cast<std::uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      const float phi = kTau * static_cast<float>(s) / static_cast<float>(segments);
      vertex(m, {std::cos(phi) * radius, h * side, std::sin(phi) * radius}, n,
             {0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f});
    }
    // A fan round the centre. The same corner order serves both caps, because add_indexed turns
    // the triangles of one of them round.
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) add_indexed(m, center, ring + s, ring + s + 1);
  }
  return m;
}

Mesh make_capsule(float radius, float height, int segments, int cap_rings) {
  Mesh m;
  // The straight part is what the two hemispheres leave over. A height below twice the radius
  // gives 0, and the result is a sphere of that radius, taller than asked for.
  const float half_body = std::max(0.0f, height * 0.5f - radius);
  const float half_pi = std::numbers::pi_v<float> * 0.5f;
  // Shares the texture out by height. With radius 0.5 and height 2, half_body is 0.5 and v_split
  // 0.75: the top cap takes v from 1 to 0.75, the body down to 0.25 and the bottom cap the rest.
  const float v_split = height > 0 ? 0.5f + half_body / height : 0.5f;
  // Top cap, the straight body (a band between the equators), bottom cap.
  sphere_band(m, radius, segments, cap_rings, 0, half_pi, half_body, 1, v_split);
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    const float phi = kTau * u;
    const Vec3 n{std::cos(phi), 0, std::sin(phi)};
    vertex(m, n * radius + Vec3{0, half_body, 0}, n, {u, v_split});
    vertex(m, n * radius + Vec3{0, -half_body, 0}, n, {u, 1 - v_split});
  }
  // With no straight part the two rings coincide and the triangles would have no area.
  if (half_body > 0) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = first + s * 2, b = a + 1, c = a + 2, d = a + 3;
      add_indexed(m, a, b, d);
      add_indexed(m, a, d, c);
    }
  }
  sphere_band(m, radius, segments, cap_rings, half_pi, std::numbers::pi_v<float>, -half_body, 1 - v_split, 0);
  return m;
}

Mesh make_cone(float radius, float height, int segments) {
  Mesh m;
  const int n = std::max(3, segments);
  // `inside` is the centroid of a solid cone, a quarter of the height above the base, so both the
  // sides and the base face away from it.
  const Vec3 tip{0, height * 0.5f, 0}, base{0, -height * 0.5f, 0}, inside{0, -height * 0.25f, 0};
  for (int i = 0; i < n; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(n);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(n);
    const Vec3 p0 = base + Vec3{std::cos(a0) * radius, 0, std::sin(a0) * radius};
    const Vec3 p1 = base + Vec3{std::cos(a1) * radius, 0, std::sin(a1) * radius};
    add_facet(m, tip, p0, p1, inside);
    add_facet(m, base, p1, p0, inside);
  }
  return m;
}

Mesh make_gem(float radius, float height) {
  Mesh m;
  const Vec3 top{0, height * 0.5f, 0}, bottom{0, -height * 0.5f, 0};
  // Four corners in the plane y = 0, each edge joined to both tips, which makes eight facets.
  const Vec3 ring[4] = {{radius, 0, 0}, {0, 0, radius}, {-radius, 0, 0}, {0, 0, -radius}};
  for (int i = 0; i < 4; ++i) {
    const Vec3 a = ring[i], b = ring[(i + 1) % 4];
    add_facet(m, top, a, b, {0, 0, 0});
    add_facet(m, bottom, b, a, {0, 0, 0});
  }
  return m;
}

Mesh make_diamond(float radius, int facets) {
  Mesh m;
  const int n = std::max(3, facets);
  const float table_y = radius * 0.45f, crown_y = radius * 0.15f, girdle_y = 0.0f;
  const float table_r = radius * 0.55f;
  const Vec3 culet{0, -radius * 0.95f, 0};
  // Slightly below the girdle and on the axis, so it is inside the stone for the crown facets
  // above as well as the pavilion below.
  const Vec3 center{0, -radius * 0.2f, 0};
  // `turn` counts in facet steps, not radians, so fi + 0.5 is halfway between two girdle corners.
  auto point = [&](float r, float y, float turn) {
    const float phi = kTau * turn / static_cast<float>(n);
    return Vec3{std::cos(phi) * r, y, std::sin(phi) * r};
  };
  const Vec3 table_center{0, table_y, 0};
  for (int i = 0; i < n; ++i) {
    const auto fi = static_cast<float>(i);
    const Vec3 t0 = point(table_r, table_y, fi), t1 = point(table_r, table_y, fi + 1);
    // The crown's middle corner sits half a step round, between table and girdle in height. The
    // star, crown and girdle facets of a step all meet there. Each step adds six triangles, so 8
    // facets make 48.
    const Vec3 c = point(radius * 0.85f, crown_y, fi + 0.5f);
    const Vec3 g0 = point(radius, girdle_y, fi), g1 = point(radius, girdle_y, fi + 1);
    add_facet(m, table_center, t0, t1, center);  // the table
    add_facet(m, t0, t1, c, center);             // star facet
    add_facet(m, t0, c, g0, center);             // crown, left half of the kite
    add_facet(m, t1, g1, c, center);             // crown, right half
    add_facet(m, c, g0, g1, center);             // upper girdle facet
    add_facet(m, g0, g1, culet, center);         // pavilion
  }
  return m;
}

}  // namespace content::procedural
