// The props of the maze: meshes wound outwards within a small triangle budget, every
// decoration dressed in every theme, solid ones blocking exactly their cell, and the lava
// level's embers drifting.
#include "content/procedural/prop_meshes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "content/level/level_props.hpp"
#include "content/procedural/assets.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "window/world_fixture.hpp"

namespace {

namespace p = content::procedural;
namespace maze = content::maze;
using hm::Mesh;
using hm::Vec3;

// What a decoration may cost: the old sphere flowers alone were 720 triangles each.
constexpr std::size_t kPropTriangleBudget = 300;

struct PropCase {
  const char* name;
  std::function<Mesh()> make;
  std::size_t slots;
  bool on_the_floor = true;  // stands on y = 0 (the ember floats round its middle)
};

void PrintTo(const PropCase& c, std::ostream* out) { *out << c.name; }

// The distance along the ray to the triangle, if the ray hits it (Möller–Trumbore).
std::optional<float> hit(Vec3 origin, Vec3 dir, Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 e1 = b - a, e2 = c - a;
  const Vec3 q = glm::cross(dir, e2);
  const float det = glm::dot(e1, q);
  if (std::abs(det) < 1e-9f) return std::nullopt;
  const Vec3 s = origin - a;
  const float u = glm::dot(s, q) / det;
  if (u < 0 || u > 1) return std::nullopt;
  const Vec3 r = glm::cross(s, e1);
  const float v = glm::dot(dir, r) / det;
  if (v < 0 || u + v > 1) return std::nullopt;
  const float t = glm::dot(e2, r) / det;
  return t > 0 ? std::optional<float>(t) : std::nullopt;
}

class PropMesh : public ::testing::TestWithParam<PropCase> {};

// Every triangle faces the way its normals point, and wherever the prop is looked at from, the
// surface first met is a front face: a piece wound inside out would show as a hole.
TEST_P(PropMesh, IsWoundOutwardsAsSeenFromEverySide) {
  Mesh m = GetParam().make();
  m.changed();
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.uvs.size(), m.vertices.size());
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(std::max({m.indices[i], m.indices[i + 1], m.indices[i + 2]}), m.vertices.size());
    const Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
    const Vec3 face = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << i / 3;
    const Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    EXPECT_GT(glm::dot(face, n), 0) << "triangle " << i / 3 << " is wound against its normals";
  }

  const hm::Bounds& box = m.bounds();
  const float reach = glm::length(box.size()) * 2 + 1;
  constexpr int kDirections = 300;
  int front = 0, back = 0;
  for (int k = 0; k < kDirections; ++k) {
    // Directions spread evenly over the sphere, each aimed at a point of the middle third.
    const float y = 1 - 2 * (static_cast<float>(k) + 0.5f) / kDirections;
    const float ring = std::sqrt(1 - y * y), around = static_cast<float>(k) * 2.39996f;
    const Vec3 dir{ring * std::cos(around), y, ring * std::sin(around)};
    const Vec3 aim = box.center() + box.extents() * Vec3{std::sin(static_cast<float>(k) * 1.3f),
                                                          std::cos(static_cast<float>(k) * 0.7f),
                                                          std::sin(static_cast<float>(k) * 2.1f)} * 0.33f;
    const Vec3 origin = aim - dir * reach;
    float nearest = std::numeric_limits<float>::max();
    Vec3 nearest_face{0, 0, 0};
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
      if (const auto t = hit(origin, dir, a, b, c); t && *t < nearest) {
        nearest = *t;
        nearest_face = glm::cross(b - a, c - a);
      }
    }
    if (nearest == std::numeric_limits<float>::max()) continue;
    (glm::dot(nearest_face, dir) < 0 ? front : back) += 1;
  }
  EXPECT_GT(front, kDirections / 3) << "the rays mostly miss the prop";
  EXPECT_EQ(back, 0) << back << " of " << front + back << " rays meet a back face first";
}

TEST_P(PropMesh, IsCheapFitsItsCellAndHasItsMaterialSlots) {
  const PropCase& c = GetParam();
  Mesh m = c.make();
  m.changed();
  EXPECT_LE(m.triangle_count(), kPropTriangleBudget);
  EXPECT_EQ(m.submesh_count(), c.slots);
  for (std::size_t s = 0; s < m.submesh_count(); ++s) EXPECT_GT(m.submesh(s).count, 0u) << "slot " << s << " is empty";
  const hm::Bounds& box = m.bounds();
  for (float across : {box.min.x, box.max.x, box.min.z, box.max.z}) EXPECT_LE(std::abs(across), 0.5f) << "wider than a cell";
  if (c.on_the_floor) {
    EXPECT_NEAR(box.min.y, 0, 0.08f) << "does not stand on the floor";
    EXPECT_GT(box.max.y, 0.15f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryProp, PropMesh,
    ::testing::Values(PropCase{"tree", p::make_prop_tree, 2}, PropCase{"pine", [] { return p::make_prop_pine(false); }, 2},
                      PropCase{"snowy_pine", [] { return p::make_prop_pine(true); }, 3},
                      PropCase{"dead_tree", p::make_prop_dead_tree, 1}, PropCase{"cactus", p::make_prop_cactus, 2},
                      PropCase{"rock", [] { return p::make_prop_rock(false); }, 1},
                      PropCase{"lava_rock", [] { return p::make_prop_rock(true); }, 2},
                      PropCase{"lamp", p::make_prop_lamp, 2}, PropCase{"flowers", p::make_prop_flowers, 2},
                      PropCase{"dry_shrub", p::make_prop_dry_shrub, 1}, PropCase{"ice_crystal", p::make_prop_ice_crystal, 1},
                      PropCase{"crystal_cluster", p::make_prop_crystal_cluster, 2}, PropCase{"shards", p::make_prop_shards, 1},
                      PropCase{"ember_pile", p::make_prop_ember_pile, 2},
                      PropCase{"ember", p::make_prop_ember, 1, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PropMesh, TheLightPoolIsAFlatDiscFacingUp) {
  Mesh m = p::make_prop_light_pool();
  ASSERT_FALSE(m.indices.empty());
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << i / 3 << " faces down";
  }
  for (const Vec3& n : m.normals) EXPECT_NEAR(n.y, 1, 1e-5f);
  EXPECT_NEAR(m.bounds().size().y, 0, 1e-6f);
  EXPECT_NEAR(m.bounds().max.x, 0.5f, 1e-3f);
  // The glow texture's middle is at the disc's middle.
  for (std::size_t i = 0; i < m.vertices.size(); ++i) {
    EXPECT_NEAR(m.uvs[i].x, m.vertices[i].x + 0.5f, 1e-5f);
    EXPECT_NEAR(m.uvs[i].y, m.vertices[i].z + 0.5f, 1e-5f);
  }
}

const maze::Tile kDecorations[] = {maze::Tile::Tree, maze::Tile::Rock, maze::Tile::Lamp, maze::Tile::Flowers};

class LevelPropsTest : public hm::testing::WorldTest {
protected:
  void SetUp() override { content::register_procedural_assets(world); }

  // A maze of one corridor with a decoration of every kind along it, in `theme`.
  maze::Maze corridor(maze::Theme theme, float cell) {
    const std::string text = "level 1\ncell " + std::to_string(cell) + "\norigin 0 0\ntheme " +
                             std::string(maze::theme_name(theme)) +
                             "\ngrid\n#######\n#E.T..#\n#.^.!.#\n#..*..#\n#SSSSS#\n#..P..#\n#######\n";
    auto m = maze::parse_maze(text, "corridor.txt");
    EXPECT_TRUE(m.ok()) << m.error().to_string();
    return m.ok() ? *m : maze::Maze{};
  }
};

// In every theme each kind of decoration has a registered mesh with a material for each of its
// slots; lamps have a glowing head.
TEST_F(LevelPropsTest, EveryDecorationIsDressedInEveryTheme) {
  for (int i = 0; i < maze::kThemeCount; ++i) {
    const auto theme = static_cast<maze::Theme>(i);
    for (maze::Tile kind : kDecorations) {
      const content::PropLook look = content::prop_look(kind, theme);
      const std::string what = std::string(maze::theme_name(theme)) + " " + maze::tile_char(kind);
      ASSERT_NE(look.mesh, nullptr) << what;
      const hm::MeshHandle mesh = hm::meshes(world).get(look.mesh);
      ASSERT_TRUE(mesh) << what << ": no mesh " << look.mesh;
      EXPECT_EQ(look.materials.size(), mesh->submesh_count()) << what;
      if (kind == maze::Tile::Lamp) {
        ASSERT_EQ(look.materials.size(), 2u) << what;
        EXPECT_EQ(look.materials[1].emission, 1.0f) << what << ": the lamp's head does not glow";
      }
    }
  }
  // The lava level's rocks glow in their cracks.
  const content::PropLook lava = content::prop_look(maze::Tile::Rock, maze::Theme::Volcano);
  ASSERT_EQ(lava.materials.size(), 2u);
  EXPECT_GT(lava.materials[1].emission, 0.5f);
}

// A solid decoration blocks exactly its cell, as high as before the props had meshes, whatever
// the cell size; flowers block nothing.
TEST_F(LevelPropsTest, SolidDecorationsBlockTheirWholeCell) {
  for (float cell : {0.844f, 3.0f}) {
    const maze::Maze m = corridor(maze::Theme::Night, cell);
    hm::Object& root = world.create("Maze");
    content::build_level_props(world, root, m, content::level_theme(m.theme));
    world.settle();
    std::size_t checked = 0;
    for (const maze::Decoration& d : m.decorations) {
      const hm::Object* found = nullptr;
      for (const auto& o : world.objects())
        if (o->name == "Decoration" && o->parent() == &root &&
            glm::length(o->transform.position() - d.spot.position) < 1e-4f)
          found = o.get();
      ASSERT_NE(found, nullptr) << "no decoration at " << d.spot.cell.col << "," << d.spot.cell.row;
      const auto* box = found->get<hm::BoxCollider>();
      if (!d.solid()) {
        EXPECT_EQ(box, nullptr) << "flowers block the way";
        continue;
      }
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(found->tag, "StopMovement");
      const hm::Aabb b = box->world_bounds();
      const float h = content::collider_height(d.kind);
      const Vec3 want_min = d.spot.position - Vec3{cell / 2, 0, cell / 2};
      const Vec3 want_max = d.spot.position + Vec3{cell / 2, h, cell / 2};
      EXPECT_LT(glm::length(b.min - want_min), 1e-4f) << maze::tile_char(d.kind) << " at cell " << cell;
      EXPECT_LT(glm::length(b.max - want_max), 1e-4f) << maze::tile_char(d.kind) << " at cell " << cell;
      ++checked;
    }
    EXPECT_EQ(checked, 3u);  // the tree, the rock and the lamp of the corridor
  }
}

// The night's lamps throw light on the floor; the lava level's embers rise and drift, and stay
// in their cloud round where the camera looks.
TEST_F(LevelPropsTest, NightLampsLightTheFloorAndLavaEmbersDrift) {
  const maze::Maze night = corridor(maze::Theme::Night, 1.0f);
  hm::Object& night_root = world.create("Maze");
  content::build_level_props(world, night_root, night, content::level_theme(night.theme));
  const hm::Object* pool = world.find("LightPool");
  ASSERT_NE(pool, nullptr);
  const auto* light = pool->get<hm::MeshRenderer>();
  ASSERT_NE(light, nullptr);
  EXPECT_TRUE(light->materials[0].transparent());
  EXPECT_EQ(light->materials[0].emission, 1.0f);
  EXPECT_EQ(world.find("Embers"), nullptr) << "embers outside the lava level";
  night_root.destroy();
  world.settle();

  const maze::Maze lava = corridor(maze::Theme::Volcano, 1.0f);
  hm::Object& root = world.create("Maze");
  content::build_level_props(world, root, lava, content::level_theme(lava.theme));
  hm::Object& camera = world.create("Camera");
  camera.tag = "MainCamera";
  camera.add<hm::Camera>();
  camera.transform.local_position = {40, 3, 0};  // far off: the cloud follows it there
  hm::Object* cloud = world.find("Embers");
  ASSERT_NE(cloud, nullptr);
  auto* drift = cloud->get<content::EmberDrift>();
  ASSERT_NE(drift, nullptr);
  ASSERT_EQ(drift->embers.size(), static_cast<std::size_t>(content::kEmberCount));
  std::vector<Vec3> before;
  for (hm::Transform* e : drift->embers) before.push_back(e->position());
  step(120);
  const Vec3 centre = camera.transform.position() + camera.transform.forward() * (drift->half_width * 0.6f);
  int moved = 0;
  for (std::size_t i = 0; i < drift->embers.size(); ++i) {
    const Vec3 now = drift->embers[i]->position();
    moved += glm::length(now - before[i]) > 0.1f;
    EXPECT_LE(std::abs(now.x - centre.x), drift->half_width + 1e-3f) << "ember " << i;
    EXPECT_LE(std::abs(now.z - centre.z), drift->half_width + 1e-3f) << "ember " << i;
    EXPECT_GE(now.y, drift->floor_y) << "ember " << i;
    EXPECT_LE(now.y, drift->floor_y + drift->height + 0.1f) << "ember " << i;
  }
  EXPECT_EQ(moved, content::kEmberCount);
  ASSERT_FALSE(cloud->children().empty());
  const auto* spark = cloud->children().front()->get<hm::MeshRenderer>();
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->materials[0].emission, 1.0f);
}

}  // namespace
