#include "content/level/maze_geometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "content/level/level_scene.hpp"
#include "content/level/level_theme.hpp"
#include "content/procedural/assets.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/batching.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/faded_occluder.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/visibility.hpp"

namespace {

namespace maze = content::maze;

// Cells of 2 units from the origin; the last line is row 0. A block of four touching wall cells
// in the middle, a wall stub touching the border, a corridor of sidewalk and an open yard.
constexpr const char* kTouchingWalls =
    "level 2\n"
    "cell 2\n"
    "origin 0 0\n"
    "theme desert\n"
    "grid\n"
    "#########\n"
    "#...E...#\n"
    "#.##....#\n"
    "#.##.#..#\n"
    "#....#..#\n"
    "#=S===..#\n"
    "#P......#\n"
    "#########\n";

maze::Maze fixture(const char* text = kTouchingWalls) {
  auto m = maze::parse_maze(text, "touching.txt");
  EXPECT_TRUE(m.ok()) << m.error().to_string();
  return m.ok() ? *m : maze::Maze{};
}

bool wall_at(const maze::Maze& m, hm::Vec3 p) {
  const maze::Cell c = m.cell_at(p);
  return m.contains(c) && m.tile(c) == maze::Tile::Wall && p.y > -0.2f && p.y < m.wall_height;
}

struct Triangle {
  hm::Vec3 a, b, c;
  hm::Vec3 normal;  // the stored vertex normal
  hm::Vec3 face() const { return glm::cross(b - a, c - a); }
  hm::Vec3 centroid() const { return (a + b + c) / 3.0f; }
  float area() const { return glm::length(face()) / 2; }
};

std::vector<Triangle> triangles(const hm::Mesh& mesh) {
  std::vector<Triangle> out;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const auto a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    out.push_back({mesh.vertices[a], mesh.vertices[b], mesh.vertices[c], mesh.normals[a]});
  }
  return out;
}

std::vector<Triangle> all_walls(const std::vector<content::MazeBlock>& blocks) {
  std::vector<Triangle> out;
  for (const auto& b : blocks) {
    const auto t = triangles(b.walls);
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

// Blocks of 6 units cut the fixture into squares, so runs of one row fall in different pieces.
TEST(MazeMeshes, WallsHaveNoFaceAgainstAnotherWallOrTheFloorAndEveryFaceWindsOutwards) {
  const maze::Maze m = fixture();
  for (float block : {content::kMazeBlockSize, 6.0f}) {
    SCOPED_TRACE("blocks of " + std::to_string(block));
    const auto walls = all_walls(content::build_maze_blocks(m, block));
    ASSERT_FALSE(walls.empty());
    for (const Triangle& t : walls) {
      ASSERT_GT(t.area(), 1e-6f) << "no slivers";
      const hm::Vec3 n = glm::normalize(t.face());
      EXPECT_GT(glm::dot(n, t.normal), 0.99f) << "wound so that cross(b - a, c - a) is the stored normal";
      EXPECT_GE(n.y, -0.01f) << "no face looks down onto the floor";
      // Just outside the face there is open air, not another wall.
      EXPECT_FALSE(wall_at(m, t.centroid() + n * 0.01f)) << "hidden face at " << t.centroid().x << ", " << t.centroid().y << ", "
                                                          << t.centroid().z;
      EXPECT_TRUE(wall_at(m, t.centroid() - n * 0.01f)) << "a face of a wall";
    }
  }
}

// Each edge of the wall surface is shared by exactly two triangles running it in opposite
// directions, except along the open bottom below the floor: no holes, no T-junctions to crack
// at, one winding throughout. Together with the areas, every exposed face is there once.
TEST(MazeMeshes, WallSurfaceIsClosedAboveTheFloorAndCoversEveryExposedFaceOnce) {
  const maze::Maze m = fixture();
  for (float block : {content::kMazeBlockSize, 6.0f}) {
    SCOPED_TRACE("blocks of " + std::to_string(block));
    const auto walls = all_walls(content::build_maze_blocks(m, block));
    auto key = [](hm::Vec3 p) {
      return std::make_tuple(std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000));
    };
    std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
    float top = 0, sides = 0;
    for (const Triangle& t : walls) {
      const hm::Vec3 corners[] = {t.a, t.b, t.c};
      for (int i = 0; i < 3; ++i) {
        const hm::Vec3 from = corners[i], to = corners[(i + 1) % 3];
        if (from.y < -0.19f && to.y < -0.19f) continue;  // the open bottom
        ++edges[{key(from), key(to)}];
      }
      (glm::normalize(t.face()).y > 0.5f ? top : sides) += t.area();
    }
    for (const auto& [edge, n] : edges) {
      EXPECT_EQ(n, 1) << "an edge run twice the same way";
      const auto back = edges.find({edge.second, edge.first});
      EXPECT_TRUE(back != edges.end() && back->second == 1) << "an edge without its twin: a hole or a T-junction";
    }
    int wall_cells = 0, exposed_edges = 0;
    for (int row = 0; row < m.rows; ++row) {
      for (int col = 0; col < m.columns; ++col) {
        if (m.tile({col, row}) != maze::Tile::Wall) continue;
        ++wall_cells;
        for (maze::Cell n : {maze::Cell{col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}}) {
          exposed_edges += !(m.contains(n) && m.tile(n) == maze::Tile::Wall);
        }
      }
    }
    EXPECT_NEAR(top, static_cast<float>(wall_cells) * m.cell * m.cell, 1e-2f);
    EXPECT_NEAR(sides, static_cast<float>(exposed_edges) * m.cell * (m.wall_height + 0.2f), 1e-2f);
  }
}

TEST(MazeMeshes, FloorsCoverEveryFloorCellOnceFacingUpWithSidewalksInTheirOwnSubmesh) {
  const maze::Maze m = fixture();
  float grass = 0, sidewalk = 0;
  for (const auto& b : content::build_maze_blocks(m, 6)) {
    for (std::size_t s = 0; s < b.floors.submesh_count(); ++s) {
      const hm::SubMesh part = b.floors.submesh(s);
      for (std::uint32_t i = part.first; i < part.first + part.count; i += 3) {
        const Triangle t{b.floors.vertices[b.floors.indices[i]], b.floors.vertices[b.floors.indices[i + 1]],
                         b.floors.vertices[b.floors.indices[i + 2]], b.floors.normals[b.floors.indices[i]]};
        EXPECT_GT(glm::normalize(t.face()).y, 0.99f);
        EXPECT_FLOAT_EQ(t.centroid().y, 0);
        const maze::Floor under = m.floor(m.cell_at(t.centroid()));
        EXPECT_EQ(under, s == 0 ? maze::Floor::Grass : maze::Floor::Sidewalk);
        (s == 0 ? grass : sidewalk) += t.area();
      }
    }
  }
  int grass_cells = 0, sidewalk_cells = 0;
  for (maze::Floor f : m.floors) {
    grass_cells += f == maze::Floor::Grass;
    sidewalk_cells += f == maze::Floor::Sidewalk;
  }
  EXPECT_NEAR(grass, static_cast<float>(grass_cells) * m.cell * m.cell, 1e-2f);
  EXPECT_NEAR(sidewalk, static_cast<float>(sidewalk_cells) * m.cell * m.cell, 1e-2f);
}

// The vertex colour nearest to a point, over all pieces' walls or floors.
float shade_at(const std::vector<content::MazeBlock>& blocks, bool walls, hm::Vec3 p) {
  float best = 1e9f, shade = -1;
  for (const auto& b : blocks) {
    const hm::Mesh& mesh = walls ? b.walls : b.floors;
    EXPECT_EQ(mesh.colors.size(), mesh.vertices.size()) << "one colour per vertex";
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
      const float d = glm::length(mesh.vertices[i] - p);
      if (d < best) {
        best = d;
        shade = mesh.colors[i].r;
      }
    }
  }
  return shade;
}

TEST(MazeMeshes, WallFeetAreDarkerThanTheRestOfTheWall) {
  const maze::Maze m = fixture();
  const auto blocks = content::build_maze_blocks(m);
  // Along the west face of the two-by-two block (x = 4, rows 4 and 5): dark at the floor,
  // fading out by the foot's height, the rest of the face and the top as the material is.
  const float at_floor = content::kWallFootShade;
  const float below = at_floor - (1 - at_floor) * 0.2f / content::kWallFootHeight;
  const struct {
    const char* where;
    hm::Vec3 at;
    float shade;
  } cases[] = {
      {"below the floor", {4, -0.2f, 9}, below},
      {"above the foot", {4, content::kWallFootHeight, 9}, 1},
      {"at the top of the face", {4, m.wall_height, 9}, 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(shade_at(blocks, true, c.at), c.shade, 1e-3f) << c.where;
  for (const auto& b : blocks) {
    ASSERT_EQ(b.floors.colors.size(), b.floors.vertices.size());
    for (const hm::Color& c : b.floors.colors) EXPECT_EQ(c, hm::Color::white()) << "floors keep their material's colour";
  }
}

class MazeObjects : public ::testing::Test {
protected:
  hm::Harness h;
  maze::Maze m = fixture();

  void SetUp() override {
    content::register_procedural_assets(h.world());
    content::build_maze_geometry(h.world(), m, content::level_theme(m.theme));
  }
};

// The colliders are the boxes they always were: one per run of wall cells or floor cells of one
// kind in a row, with the names and tags game code looks for, and no looks of their own.
TEST_F(MazeObjects, CollidersAreOneBoxPerRowRunAsBefore) {
  struct Box {
    std::string name, tag;
    hm::Vec3 centre, size;
  };
  std::vector<Box> found;
  for (const auto& o : h.world().objects()) {
    if (!o->get<hm::BoxCollider>() || o->name == "Ground") continue;
    found.push_back({o->name, o->tag, o->transform.position(), o->transform.local_scale});
    EXPECT_EQ(o->get<hm::MeshRenderer>(), nullptr) << o->name;
    ASSERT_NE(o->parent(), nullptr);
    EXPECT_NE(o->parent()->get<hm::MeshRenderer>(), nullptr) << o->name << " is a child of the piece that draws it";
    // The top of the collider's first cell is on the surface of its piece.
    hm::Bounds drawn = o->parent()->get<hm::MeshRenderer>()->mesh->bounds();
    drawn.grow(drawn.min - hm::Vec3{0.01f});
    drawn.grow(drawn.max + hm::Vec3{0.01f});
    const hm::Vec3 size = o->transform.local_scale, at = o->transform.position();
    EXPECT_TRUE(drawn.contains({at.x - size.x / 2 + m.cell / 2, at.y + size.y / 2, at.z})) << o->name;
  }
  const hm::Vec3 wall{0, 4.2f, 2}, floor{0, 0.2f, 2};
  const std::vector<Box> expected = {
      // Grass, row by row from row 1 (the runs of '.' and of the tiles that stand on grass:
      // the start line between two stretches of sidewalk takes the grass above and below it).
      {"Grass", "", {9, -0.1f, 3}, floor + hm::Vec3{14, 0, 0}},
      {"Grass", "", {5, -0.1f, 5}, floor + hm::Vec3{2, 0, 0}},
      {"Grass", "", {14, -0.1f, 5}, floor + hm::Vec3{4, 0, 0}},
      {"Grass", "", {6, -0.1f, 7}, floor + hm::Vec3{8, 0, 0}},
      {"Grass", "", {14, -0.1f, 7}, floor + hm::Vec3{4, 0, 0}},
      {"Grass", "", {3, -0.1f, 9}, floor + hm::Vec3{2, 0, 0}},
      {"Grass", "", {9, -0.1f, 9}, floor + hm::Vec3{2, 0, 0}},
      {"Grass", "", {14, -0.1f, 9}, floor + hm::Vec3{4, 0, 0}},
      {"Grass", "", {3, -0.1f, 11}, floor + hm::Vec3{2, 0, 0}},
      {"Grass", "", {12, -0.1f, 11}, floor + hm::Vec3{8, 0, 0}},
      {"Grass", "", {9, -0.1f, 13}, floor + hm::Vec3{14, 0, 0}},
      {"Sidewalk", "sidewalk", {3, -0.1f, 5}, floor + hm::Vec3{2, 0, 0}},
      {"Sidewalk", "sidewalk", {9, -0.1f, 5}, floor + hm::Vec3{6, 0, 0}},
      {"Wall", "StopMovement", {9, 1.9f, 1}, wall + hm::Vec3{18, 0, 0}},
      {"Wall", "StopMovement", {1, 1.9f, 3}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {17, 1.9f, 3}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {1, 1.9f, 5}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {17, 1.9f, 5}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {1, 1.9f, 7}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {11, 1.9f, 7}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {17, 1.9f, 7}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {1, 1.9f, 9}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {6, 1.9f, 9}, wall + hm::Vec3{4, 0, 0}},
      {"Wall", "StopMovement", {11, 1.9f, 9}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {17, 1.9f, 9}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {1, 1.9f, 11}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {6, 1.9f, 11}, wall + hm::Vec3{4, 0, 0}},
      {"Wall", "StopMovement", {17, 1.9f, 11}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {1, 1.9f, 13}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {17, 1.9f, 13}, wall + hm::Vec3{2, 0, 0}},
      {"Wall", "StopMovement", {9, 1.9f, 15}, wall + hm::Vec3{18, 0, 0}},
  };
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(found[i].name + " #" + std::to_string(i));
    EXPECT_EQ(found[i].name, expected[i].name);
    EXPECT_EQ(found[i].tag, expected[i].tag);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(found[i].centre[k], expected[i].centre[k], 1e-4f);
      EXPECT_NEAR(found[i].size[k], expected[i].size[k], 1e-4f);
    }
  }
}

// A corridor 192 units long, cut by the squares of 64 along x into three pieces of walls and
// three of floors.
std::string long_corridor(const char* theme) {
  const std::string wall(96, '#');
  const std::string open = "#P.S" + std::string(88, '.') + "E..#";
  return std::string("level 3\ncell 2\norigin 0 0\ntheme ") + theme + "\ngrid\n" + wall + "\n" + open + "\n" + wall + "\n";
}

struct CullCase {
  const char* name;
  hm::Vec3 eye;
  float yaw;       // 90 looks along +x
  float far_clip;  // of the camera
  std::vector<std::string> drawn;  // "Walls0", "Floors1": piece and square along x
};

class MazeCulling : public ::testing::TestWithParam<CullCase> {};

TEST_P(MazeCulling, DrawsThePiecesInTheFrustumUpToTheFarClip) {
  const CullCase& c = GetParam();
  hm::Harness h;
  content::register_procedural_assets(h.world());
  const maze::Maze m = fixture(long_corridor("desert").c_str());
  content::build_maze_geometry(h.world(), m, content::level_theme(m.theme));
  h.step();
  hm::Object& eye = h.world().create("Eye");
  eye.transform.local_position = c.eye;
  eye.transform.set_local_euler_angles({20, c.yaw, 0});
  auto& camera = eye.add<hm::Camera>();
  camera.far_clip = c.far_clip;

  std::vector<hm::MeshRenderer*> pieces;
  for (hm::MeshRenderer* r : h.world().system<hm::Visibility>().renderers()) {
    if (r->object().name == "Walls" || r->object().name == "Floors") pieces.push_back(r);
  }
  ASSERT_EQ(pieces.size(), 6u);
  const std::vector<hm::DrawBatch> batches = hm::build_batches(pieces, 64);
  std::vector<const hm::DrawBatch*> all;
  for (const auto& b : batches) all.push_back(&b);
  const hm::DrawPlan plan = hm::plan_draws(all, hm::Frustum::from_matrix(camera.view_projection({1280, 720})), c.eye);
  std::vector<std::string> drawn;
  for (const hm::PlannedDraw& d : plan.draws) {
    const hm::DrawBatch& b = batches[d.batch];
    const std::string piece = b.mesh->name + std::to_string(static_cast<int>(std::floor(b.bounds.center().x / 64)));
    if (std::find(drawn.begin(), drawn.end(), piece) == drawn.end()) drawn.push_back(piece);
  }
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MazeCulling,
    ::testing::Values(CullCase{"AlongTheCorridorEverything", {4, 6, 3}, 90, 1000,
                               {"Floors0", "Floors1", "Floors2", "Walls0", "Walls1", "Walls2"}},
                      CullCase{"AlongTheCorridorUpToFullFog", {4, 6, 3}, 90, 90, {"Floors0", "Floors1", "Walls0", "Walls1"}},
                      CullCase{"FromTheFarEndBack", {188, 6, 3}, -90, 1000,
                               {"Floors0", "Floors1", "Floors2", "Walls0", "Walls1", "Walls2"}},
                      CullCase{"FromTheFarEndBackUpToFullFog", {188, 6, 3}, -90, 90, {"Floors1", "Floors2", "Walls1", "Walls2"}},
                      // The floor at its feet is under the bottom of the picture.
                      CullCase{"OutOfTheNearEnd", {4, 6, 3}, -90, 1000, {"Walls0"}},
                      CullCase{"AcrossTheMiddleSquare", {96, 6, -20}, 0, 1000, {"Floors1", "Walls1"}},
                      CullCase{"AcrossTheMiddleSquareFromTooFar", {96, 6, -120}, 0, 90, {}}),
    [](const ::testing::TestParamInfo<CullCase>& p) { return std::string(p.param.name); });

// The runner's camera ends where the theme's fog hides everything (every theme has fog; one
// without would keep the default far clip).
TEST(LevelCamera, FarClipIsTheFogEndOfTheTheme) {
  for (const char* theme : {"desert", "volcano", "hedge", "crystal"}) {
    SCOPED_TRACE(theme);
    hm::reset_process_state();
    hm::Harness h;
    content::register_procedural_assets(h.world());
    const maze::Maze m = fixture(long_corridor(theme).c_str());
    content::build_level(h.world(), m);
    h.step();
    const content::LevelTheme& look = content::level_theme(m.theme);
    hm::Camera* camera = hm::main_camera(h.world());
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->far_clip, look.fog_end > 0 ? look.fog_end : 1000.0f);
  }
}

// Whatever fades a wall puts its FadedOccluder on the collider a ray hit; every piece drawing a
// part of that wall follows, and only those, and lets go when the wall's fade ends.
TEST(MazeWallFade, ThePiecesDrawingAFadedWallFadeWithIt) {
  hm::Harness h;
  content::register_procedural_assets(h.world());
  const maze::Maze m = fixture(long_corridor("desert").c_str());
  content::build_maze_geometry(h.world(), m, content::level_theme(m.theme));
  h.step();
  auto collider_at = [&](hm::Vec3 p) -> hm::Object* {
    for (const auto& o : h.world().objects()) {
      const hm::Vec3 half = o->transform.local_scale / 2.0f, at = o->transform.position();
      if (o->name == "Wall" && glm::all(glm::lessThan(glm::abs(p - at), half))) return o.get();
    }
    return nullptr;
  };
  auto faded_pieces = [&] {
    std::map<std::string, float> out;
    for (const auto& o : h.world().objects()) {
      const auto* fade = o->get<hm::FadedOccluder>();
      if (o->name == "Walls" && fade && fade->live()) out[std::to_string(static_cast<int>(o->get<hm::MeshRenderer>()->mesh->bounds().center().x / 64))] = fade->amount;
    }
    return out;
  };
  const struct {
    const char* wall;
    hm::Vec3 inside;
    std::map<std::string, float> faded;  // square of the piece -> amount
  } cases[] = {
      {"the long south wall across all three squares", {100, 2, 1}, {{"0", 0.5f}, {"1", 0.5f}, {"2", 0.5f}}},
      {"the west end, in the first square only", {1, 2, 3}, {{"0", 0.5f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wall);
    hm::Object* wall = collider_at(c.inside);
    ASSERT_NE(wall, nullptr);
    auto& fade = wall->add<hm::FadedOccluder>();
    fade.amount = 0.5f;
    h.step(2);
    EXPECT_EQ(faded_pieces(), c.faded);
    fade.set_enabled(false);
    h.step();
    EXPECT_TRUE(faded_pieces().empty()) << "the fade ended";
    h.world().schedule_destroy(fade);
    h.step();
  }
}

// The committed levels: the floor pieces cover every floor cell, and the walls every exposed
// wall cell top, once.
TEST(MazeMeshes, EveryLevelsPiecesCoverItsFloorsAndWallTops) {
  for (int level = 1; level <= 8; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    auto m = maze::load_level(level);
    ASSERT_TRUE(m.ok()) << m.error().to_string();
    double floor = 0, top = 0;
    for (const auto& b : content::build_maze_blocks(*m)) {
      for (const Triangle& t : triangles(b.floors)) floor += t.area();
      for (const Triangle& t : triangles(b.walls)) top += glm::normalize(t.face()).y > 0.5f ? t.area() : 0;
    }
    double floor_cells = 0, wall_cells = 0;
    for (std::size_t i = 0; i < m->tiles.size(); ++i) {
      floor_cells += m->floors[i] != maze::Floor::None;
      wall_cells += m->tiles[i] == maze::Tile::Wall;
    }
    const double cell_area = static_cast<double>(m->cell) * m->cell;
    EXPECT_NEAR(floor, floor_cells * cell_area, floor_cells * cell_area * 1e-4);
    EXPECT_NEAR(top, wall_cells * cell_area, wall_cells * cell_area * 1e-4);
  }
}

}  // namespace
