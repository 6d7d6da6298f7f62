#include "content/procedural/prop_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "content/procedural/mesh_builder.hpp"
#include "content/procedural/meshes.hpp"

namespace content {
namespace procedural {
namespace {

using hm::Mesh;
using hm::Vec3;

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A small deterministic hash: the same prop on every machine and every run.
float jitter(std::uint32_t seed, std::uint32_t i) {
  std::uint32_t x = seed * 0x9e3779b9U + i * 0x85ebca6bU;
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return static_cast<float>(x & 0xffffU) / 65535.0f;  // 0 … 1
}

// A flat triangle of a convex (or star-shaped) piece around `inside`, wound to face away from it.
void facet(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
  const Vec3 face = glm::cross(b - a, c - a);
  if (glm::dot(face, (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
  m.add_triangle(a, b, c, {0.5f, 1}, {0, 0}, {1, 0});
}

// A faceted lump of radius about 0.5 round the origin: a sphere of `segments` × `rings` whose
// points are pushed in and out by up to `rough` of the radius. Each face goes to `main`, or to
// `other` when given and the face's hash falls under `other_share` (a rock's glowing cracks).
void lump_into(Mesh& main, Mesh* other, std::uint32_t seed, int segments, int rings, float rough, float other_share = 0) {
  const auto point = [&](int s, int r) {
    if (r == 0) return Vec3{0, -0.5f * (1 - rough * 0.5f), 0};
    if (r == rings) return Vec3{0, 0.5f * (1 - rough * 0.3f), 0};
    const float polar = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
    const float around = kTau * static_cast<float>(s % segments) / static_cast<float>(segments);
    const float radius = 0.5f * (1 + rough * (jitter(seed, static_cast<std::uint32_t>(r * 64 + s % segments)) - 0.5f));
    return Vec3{std::sin(polar) * std::cos(around), -std::cos(polar), std::sin(polar) * std::sin(around)} * radius;
  };
  std::uint32_t face = 0;
  const auto put = [&](Vec3 a, Vec3 b, Vec3 c) {
    const bool to_other = other && jitter(seed + 101, face++) < other_share;
    facet(to_other ? *other : main, a, b, c, {0, 0, 0});
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const Vec3 a = point(s, r), b = point(s + 1, r), c = point(s, r + 1), d = point(s + 1, r + 1);
      if (r > 0) put(a, b, d);
      if (r < rings - 1) put(a, d, c);
    }
  }
}

Mesh lump(std::uint32_t seed, int segments = 8, int rings = 6, float rough = 0.3f) {
  Mesh m;
  lump_into(m, nullptr, seed, segments, rings, rough);
  return m;
}

// An upright crystal: a prism of `sides` from y = 0 up to `height` (radius 0.5), a pointed tip
// `tip` above that, and a flat foot.
Mesh crystal(int sides, float height, float tip) {
  Mesh m;
  const Vec3 inside{0, height * 0.5f, 0}, top{0, height + tip, 0}, foot{0, 0, 0};
  for (int i = 0; i < sides; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(sides);
    const Vec3 b0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)}, b1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
    const Vec3 t0 = b0 + Vec3{0, height, 0}, t1 = b1 + Vec3{0, height, 0};
    facet(m, b0, b1, t1, inside);
    facet(m, b0, t1, t0, inside);
    facet(m, t0, t1, top, inside);
    facet(m, b0, b1, foot, inside);
  }
  return m;
}

// Leans a piece standing on the origin by `lean` degrees towards the compass direction `toward`
// (degrees round y), then moves it to `at`.
Place leaning(Vec3 at, Vec3 scale, float lean, float toward) {
  Place p;
  p.at = at;
  p.scale = scale;
  const float t = glm::radians(toward);
  const Vec3 axis{std::sin(t), 0, -std::cos(t)};  // perpendicular to the lean direction
  p.turn = glm::angleAxis(glm::radians(lean), axis);
  return p;
}

// A cluster of crystals round the middle: one tall in the centre, `count` leaning out round it,
// each leaning no further than keeps its tip inside the unit footprint.
void crystal_ring(MeshBuilder& b, int count, float height, float width, std::uint32_t seed) {
  constexpr float kTip = 0.35f;
  const Mesh piece = crystal(6, 1.0f, kTip);
  b.add(piece, leaning({0, 0, 0}, {width, height, width}, 4, 0));
  for (int i = 0; i < count; ++i) {
    const auto n = static_cast<std::uint32_t>(i);
    const float toward = 360.0f * static_cast<float>(i) / static_cast<float>(count) + 40.0f * jitter(seed, n);
    const float t = glm::radians(toward);
    const float reach = 0.12f, w = width * 0.7f;
    const float h = height * (0.45f + 0.3f * jitter(seed + 7, n));
    const float room = 0.47f - reach - w * 0.5f;  // how far the top may move out
    const float most = glm::degrees(std::asin(std::clamp(room / (h * (1 + kTip)), 0.0f, 1.0f)));
    const float lean = std::min(22 + 12 * jitter(seed + 13, n), most);
    b.add(piece, leaning({reach * std::cos(t), 0, reach * std::sin(t)}, {w, h, w}, lean, toward));
  }
}

}  // namespace

Mesh make_prop_tree() {
  MeshBuilder b;
  b.add(make_cylinder(0.5f, 1.0f, 6), {{0, 0.65f, 0}, {0.16f, 1.3f, 0.16f}});
  b.next_slot();
  b.add(lump(3), {{0, 1.7f, 0}, {0.86f, 1.05f, 0.86f}});
  b.add(lump(5, 7, 5), {{0.05f, 2.25f, -0.04f}, {0.6f, 0.62f, 0.6f}});
  return b.take();
}

Mesh make_prop_pine(bool snow) {
  const struct Tier {
    float radius, height, centre;
  } tiers[] = {{0.5f, 1.1f, 0.95f}, {0.4f, 0.95f, 1.55f}, {0.28f, 0.85f, 2.1f}};
  const Mesh cone = make_cone(0.5f, 1.0f, 8);
  MeshBuilder b;
  b.add(make_cylinder(0.5f, 1.0f, 6), {{0, 0.3f, 0}, {0.16f, 0.6f, 0.16f}});
  b.next_slot();
  for (const Tier& t : tiers) b.add(cone, {{0, t.centre, 0}, {2 * t.radius, t.height, 2 * t.radius}});
  if (snow) {
    // A white cap over the upper part of each tier, a little wider so it reads as lying on it
    // and shows below the tier above.
    b.next_slot();
    for (const Tier& t : tiers) {
      const float share = 0.7f;
      const float h = t.height * share + 0.03f;
      const float tip = t.centre + t.height * 0.5f + 0.03f;
      const float r = t.radius * share + 0.035f;
      b.add(cone, {{0, tip - h * 0.5f, 0}, {2 * r, h, 2 * r}});
    }
  }
  return b.take();
}

Mesh make_prop_dead_tree() {
  const Mesh wood = make_cylinder(0.5f, 1.0f, 5);
  MeshBuilder b;
  b.add_rod(wood, {0, -0.05f, 0}, {0.04f, 1.7f, 0.02f}, 0.2f);
  b.add_rod(wood, {0.02f, 0.9f, 0}, {0.38f, 1.5f, 0.1f}, 0.09f);
  b.add_rod(wood, {0.03f, 1.2f, 0}, {-0.34f, 1.85f, -0.12f}, 0.08f);
  b.add_rod(wood, {0.04f, 1.55f, 0}, {0.1f, 2.2f, 0.3f}, 0.06f);
  b.add_rod(wood, {0.01f, 0.6f, 0}, {-0.3f, 0.95f, 0.26f}, 0.07f);
  return b.take();
}

Mesh make_prop_cactus() {
  const Mesh column = make_capsule(0.5f, 2.0f, 8, 2);
  MeshBuilder b;
  b.add(column, {{0, 0.95f, 0}, {0.32f, 1.0f, 0.32f}});  // 0.32 thick, from -0.05 to 1.95
  // Two arms: a short stub out of the body, then up.
  const Mesh arm = make_capsule(0.5f, 2.0f, 6, 2);
  b.add_rod(arm, {0.05f, 0.8f, 0}, {0.36f, 0.8f, 0}, 0.2f, 1.6f);
  b.add(arm, {{0.36f, 1.08f, 0}, {0.2f, 0.3f, 0.2f}});
  b.add_rod(arm, {-0.05f, 1.15f, 0.02f}, {-0.33f, 1.15f, 0.02f}, 0.18f, 1.6f);
  b.add(arm, {{-0.33f, 1.38f, 0.02f}, {0.18f, 0.24f, 0.18f}});
  b.next_slot();
  b.add(make_gem(0.5f, 1.0f), {{0, 1.98f, 0}, {0.16f, 0.1f, 0.16f}});
  return b.take();
}

Mesh make_prop_rock(bool cracks) {
  Mesh stone, glow;
  lump_into(stone, cracks ? &glow : nullptr, 11, 9, 6, 0.35f, 0.22f);
  Mesh small_stone, small_glow;
  lump_into(small_stone, cracks ? &small_glow : nullptr, 23, 7, 5, 0.35f, 0.25f);
  const Place big{{0, 0.34f, 0}, {0.78f, 0.72f, 0.7f}};
  const Place small{{0.22f, 0.14f, -0.2f}, {0.4f, 0.32f, 0.38f}};
  MeshBuilder b;
  b.add(stone, big).add(small_stone, small);
  if (cracks) {
    b.next_slot();
    b.add(glow, big).add(small_glow, small);
  }
  return b.take();
}

Mesh make_prop_lamp() {
  const Mesh rod = make_cylinder(0.5f, 1.0f, 6);
  MeshBuilder b;
  b.add(rod, {{0, 0.1f, 0}, {0.28f, 0.2f, 0.28f}});     // foot
  b.add(rod, {{0, 1.35f, 0}, {0.1f, 2.5f, 0.1f}});      // post, up to 2.6
  b.add(make_cone(0.5f, 1.0f, 6), {{0, 3.02f, 0}, {0.42f, 0.2f, 0.42f}});  // the hood over the head
  b.add(make_box(), {{0, 2.62f, 0}, {0.3f, 0.05f, 0.3f}});                  // the tray under it
  b.next_slot();
  b.add(make_box(), {{0, 2.785f, 0}, {0.24f, 0.28f, 0.24f}});  // the glowing lantern
  return b.take();
}

Mesh make_prop_light_pool() {
  Mesh m;
  constexpr int kSides = 16;
  const Vec3 centre{0, 0, 0};
  for (int i = 0; i < kSides; ++i) {
    const float a0 = kTau * static_cast<float>(i) / kSides, a1 = kTau * static_cast<float>(i + 1) / kSides;
    const Vec3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)}, p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
    // Facing up: cross(b - a, c - a) must point along +y.
    const bool up = glm::cross(p0 - centre, p1 - centre).y > 0;
    const Vec3 b = up ? p0 : p1, c = up ? p1 : p0;
    m.add_triangle(centre, b, c, {0.5f, 0.5f}, {b.x + 0.5f, b.z + 0.5f}, {c.x + 0.5f, c.z + 0.5f});
  }
  m.changed();
  return m;
}

Mesh make_prop_flowers() {
  MeshBuilder b;
  b.add(lump(31, 6, 4, 0.4f), {{0, 0.08f, 0}, {0.62f, 0.2f, 0.56f}});
  b.next_slot();
  const Mesh bloom = make_gem(0.5f, 1.0f);
  for (int i = 0; i < 5; ++i) {
    const float a = kTau * static_cast<float>(i) / 5 + 0.4f;
    const float r = i == 4 ? 0.02f : 0.2f;
    b.add(bloom, {{r * std::cos(a), 0.2f + 0.06f * jitter(37, static_cast<std::uint32_t>(i)), r * std::sin(a)}, {0.14f, 0.1f, 0.14f}});
  }
  return b.take();
}

Mesh make_prop_dry_shrub() {
  const Mesh twig = make_cylinder(0.5f, 1.0f, 4);
  MeshBuilder b;
  b.add(lump(41, 5, 3, 0.3f), {{0, 0.04f, 0}, {0.22f, 0.12f, 0.22f}});
  for (int i = 0; i < 7; ++i) {
    const float a = kTau * static_cast<float>(i) / 7 + 0.3f * jitter(43, static_cast<std::uint32_t>(i));
    const float reach = 0.26f + 0.12f * jitter(47, static_cast<std::uint32_t>(i));
    const float rise = 0.28f + 0.2f * jitter(53, static_cast<std::uint32_t>(i));
    b.add_rod(twig, {0, 0.05f, 0}, {reach * std::cos(a), rise, reach * std::sin(a)}, 0.035f);
  }
  return b.take();
}

Mesh make_prop_ice_crystal() {
  MeshBuilder b;
  crystal_ring(b, 5, 1.3f, 0.3f, 61);
  return b.take();
}

Mesh make_prop_crystal_cluster() {
  MeshBuilder b;
  b.add(lump(67, 7, 4, 0.35f), {{0, 0.08f, 0}, {0.7f, 0.3f, 0.66f}});
  b.next_slot();
  crystal_ring(b, 6, 1.6f, 0.26f, 71);
  return b.take();
}

Mesh make_prop_shards() {
  const Mesh piece = crystal(5, 1.0f, 0.4f);
  MeshBuilder b;
  for (int i = 0; i < 3; ++i) {
    const float toward = 120.0f * static_cast<float>(i) + 30;
    const float t = glm::radians(toward);
    b.add(piece, leaning({0.12f * std::cos(t), 0, 0.12f * std::sin(t)}, {0.12f, 0.28f + 0.1f * static_cast<float>(i), 0.12f},
                         25, toward));
  }
  return b.take();
}

Mesh make_prop_ember_pile() {
  Mesh ash, coals;
  lump_into(ash, &coals, 79, 7, 4, 0.4f, 0.4f);
  MeshBuilder b;
  const Place pile{{0, 0.1f, 0}, {0.6f, 0.26f, 0.55f}};
  b.add(ash, pile);
  b.next_slot();
  b.add(coals, pile);
  return b.take();
}

Mesh make_prop_ember() {
  Mesh m = make_gem(0.5f, 1.0f);
  m.changed();
  return m;
}

}  // namespace procedural

void register_prop_meshes(hm::MeshLibrary& lib) {
  namespace p = procedural;
  lib.add(asset::kPropTree, p::make_prop_tree());
  lib.add(asset::kPropPine, p::make_prop_pine(false));
  lib.add(asset::kPropSnowyPine, p::make_prop_pine(true));
  lib.add(asset::kPropDeadTree, p::make_prop_dead_tree());
  lib.add(asset::kPropCactus, p::make_prop_cactus());
  lib.add(asset::kPropRock, p::make_prop_rock(false));
  lib.add(asset::kPropLavaRock, p::make_prop_rock(true));
  lib.add(asset::kPropLamp, p::make_prop_lamp());
  lib.add(asset::kPropLightPool, p::make_prop_light_pool());
  lib.add(asset::kPropFlowers, p::make_prop_flowers());
  lib.add(asset::kPropDryShrub, p::make_prop_dry_shrub());
  lib.add(asset::kPropIceCrystal, p::make_prop_ice_crystal());
  lib.add(asset::kPropCrystalCluster, p::make_prop_crystal_cluster());
  lib.add(asset::kPropShards, p::make_prop_shards());
  lib.add(asset::kPropEmberPile, p::make_prop_ember_pile());
  lib.add(asset::kPropEmber, p::make_prop_ember());
}

}  // namespace content
