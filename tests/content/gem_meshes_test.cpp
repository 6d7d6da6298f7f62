// The pickups' faceted shapes: closed, facing out, flat shaded, within the triangle budget of a
// maze full of gems.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "content/procedural/assets.hpp"
#include "content/procedural/gem_meshes.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/render/mesh.hpp"

namespace {

namespace p = content::procedural;
using hm::Mesh;
using hm::Vec3;

struct GemCase {
  const char* name;
  std::function<Mesh()> make;
  Vec3 middle;  // a point from which every facet is seen from behind
  std::size_t min_triangles, max_triangles;
  Vec3 size;  // of the bounds
};

void PrintTo(const GemCase& c, std::ostream* out) { *out << c.name; }

class GemMesh : public ::testing::TestWithParam<GemCase> {};

// A position rounded to a grid finer than any facet, so the corners that flat shading repeats
// per triangle are one key.
std::tuple<long, long, long> key(Vec3 v) {
  return {std::lround(v.x * 1e4f), std::lround(v.y * 1e4f), std::lround(v.z * 1e4f)};
}

TEST_P(GemMesh, IsClosedFacesOutFlatShadedAndWithinBudget) {
  const GemCase& c = GetParam();
  Mesh m = c.make();
  m.changed();
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.uvs.size(), m.vertices.size());
  EXPECT_GE(m.triangle_count(), c.min_triangles);
  EXPECT_LE(m.triangle_count(), c.max_triangles);
  EXPECT_LT(glm::length(m.bounds().size() - c.size), 1e-3f) << "size " << m.bounds().size().x << " x "
                                                           << m.bounds().size().y << " x " << m.bounds().size().z;
  // Each edge, taken in winding order, is met once in each direction: no hole, no face turned
  // against its neighbours.
  std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], cc = m.vertices[m.indices[i + 2]];
    const Vec3 face = glm::cross(b - a, cc - a);
    ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << i / 3;
    // Flat: the three corners share the facet's normal, which is the winding's.
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_GT(glm::dot(glm::normalize(face), m.normals[m.indices[i + k]]), 0.999f) << "triangle " << i / 3;
    }
    EXPECT_GT(glm::dot(face, (a + b + cc) / 3.0f - c.middle), 0) << "triangle " << i / 3 << " faces inwards";
    ++edges[{key(a), key(b)}];
    ++edges[{key(b), key(cc)}];
    ++edges[{key(cc), key(a)}];
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << "an edge is used twice the same way";
    const auto back = edges.find({edge.second, edge.first});
    EXPECT_TRUE(back != edges.end() && back->second == 1) << "an edge without its opposite: a hole";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pickups, GemMesh,
    ::testing::Values(GemCase{"cut_gem", [] { return p::make_cut_gem(0.42f, 8); }, {0, 0, 0}, 100, 150, {0.84f, 0.7224f, 0.84f}},
                      GemCase{"cut_gem_six_mains", [] { return p::make_cut_gem(0.5f, 6); }, {0, 0, 0}, 60, 150,
                              {1.0f, 0.86f, 2 * 0.5f * std::sin(std::acos(-1.0f) / 3 * 1.5f)}},
                      GemCase{"shield", [] { return p::make_shield_gem(0.9f); }, {0, 0.02f, 0}, 60, 150, {0.84f, 0.9f, 0.34f}},
                      GemCase{"speed", [] { return p::make_speed_gem(1.0f); }, {0, 0.04f, 0}, 40, 150, {0.6f, 1.0f, 0.24f}},
                      GemCase{"sparkle", [] { return p::make_sparkle(); }, {0, 0, 0}, 8, 8, {0.4f, 1.0f, 0.4f}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(GemMeshes, AreRegisteredUnderTheirAssetNames) {
  hm::Preferences prefs{std::make_unique<hm::MemoryStore>()};
  hm::World world{prefs};
  content::register_procedural_assets(world);
  namespace a = content::asset;
  for (const char* name : {a::kCutGem, a::kShieldGem, a::kSpeedGem, a::kSparkle}) {
    const hm::MeshHandle mesh = hm::meshes(world).get(name);
    ASSERT_NE(mesh, nullptr) << name;
    EXPECT_GT(mesh->triangle_count(), 0u) << name;
  }
}

}  // namespace
