// The marker arrow, the scrolling texture and the wave mesh next to the hints, and the mesh's
// normals worked out again after its vertices move.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control/arrow_0.hpp"
#include "control/ocean_tex_movement.hpp"
#include "control/sinus_curve_modifier.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace {

struct BobCase {
  float t;
  float y;
};

// The height rises and falls in straight lines: 7.75 is 1.75 into its period, 0.25 before the low
// point, hence 1.25. The quarter values matter, since a sine-shaped bob would agree at whole and
// half seconds but not there.
TEST(MarkerArrow, BobsBetweenOneAndTwoWithAPeriodOfTwoSeconds) {
  for (const BobCase c : {BobCase{0, 1}, {0.5f, 1.5f}, {1, 2}, {1.5f, 1.5f}, {2, 1}, {2.25f, 1.25f}, {3, 2}, {101, 2},
                          {7.75f, 1.25f}}) {
    EXPECT_NEAR(game::arrow_0::BobHeight(c.t), c.y, 1e-4f) << "t = " << c.t;
  }
}

// Makes (n + 1) × (n + 1) vertices, each with one normal and one uv, so the three lists stay
// equally long.
hm::Mesh grid_mesh(int n, float step) {
  // A flat square of n × n quads sharing their corners, facing up.
  hm::Mesh m;
  for (int z = 0; z <= n; ++z) {
    for (int x = 0; x <= n; ++x) {
      m.vertices.push_back({static_cast<float>(x) * step, 0, static_cast<float>(z) * step});
      m.normals.push_back({0, 1, 0});
      m.uvs.push_back({0, 0});
    }
  }
  // Vertices are stored row by row along x, so one step in z skips n + 1 entries: with n = 8, (3,
  // 4) is 4 * 9 + 3 = 39.
  auto at = [n](int x, int z) { return static_cast<std::uint32_t>(z * (n + 1) + x); };
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      // Both triangles of a quad run in the same direction, so normals worked out from the faces
      // point up like the ones set above.
      m.indices.insert(m.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)});
    }
  }
  m.changed();
  return m;
}

class Decor : public ::testing::Test {
protected:
  hm::Harness h;
  void SetUp() override {
    hm::reset_process_state();
    h.frame_delta = 0.02f;
  }
};

// The arrow in front of a camera that can be turned away, on a level of the given index.
class ArrowScene : public Decor {
protected:
  hm::Object* arrow = nullptr;
  hm::Object* pointer = nullptr;
  hm::Object* rays = nullptr;
  hm::Object* camera = nullptr;
  hm::Object* player = nullptr;

  // The scene's name counts from zero while its index counts from one: open(5) loads index 5 as
  // "level4". Each call loads a new scene and sets all the pointers again.
  void open(int level) {
    h.load(level, "level" + std::to_string(level - 1), [this](hm::World& w) {
      hm::meshes(w).add("cube", grid_mesh(1, 1));
      camera = &w.create("Camera");
      camera->tag = "MainCamera";
      camera->add<hm::Camera>();
      arrow = &w.create("StartArrow");
      // Height 5 lies outside the bob's range of 1 to 2, so a later match with BobHeight shows
      // that the script sets the height itself and does not add to the starting one.
      arrow->transform.local_position = {0.3f, 5, 8};
      arrow->add<hm::MeshRenderer>().mesh = hm::meshes(w).get("cube");
      arrow->add<hm::BoxCollider>().is_trigger = true;
      pointer = &w.create("Arrow", arrow);
      rays = &w.create("Rays");
      auto& marker = arrow->add<game::arrow_0>();
      marker.arrow = pointer;
      marker.rays = rays;
      player = &w.create("Player");
      player->tag = "Player";
      // Far from the arrow's trigger, so nothing is hidden until a test moves the player there.
      player->transform.local_position = {20, 1, -20};
      player->add<hm::CharacterMover>();
    });
    h.step();
  }
};

TEST_F(ArrowScene, BobsOnlyWhileSeen) {
  open(1);
  h.step(10);
  const float t = h.world().time().time;
  EXPECT_NEAR(arrow->transform.position().y, game::arrow_0::BobHeight(t), 1e-4f);
  EXPECT_FLOAT_EQ(arrow->transform.position().x, 0.3f) << "x and z stay";
  EXPECT_FLOAT_EQ(arrow->transform.position().z, 8);
  camera->transform.set_local_euler_angles({0, 180, 0});  // looking away
  // Gives the change of view time to reach the arrow before its height is noted.
  h.step(2);
  const float held = arrow->transform.position().y;
  // 37 steps are 0.74 s, long enough for an arrow still bobbing to leave the noted height.
  h.step(37);
  EXPECT_FLOAT_EQ(arrow->transform.position().y, held) << "no camera sees it";
  EXPECT_FALSE(arrow->get<game::arrow_0>()->startfinishCulling);
}

TEST_F(ArrowScene, TheRunnerHidesTheArrowAndOnLevelsFiveToEightTheRays) {
  // Both ends of the range and both sides of the change: the rays stay on level 4 and go on level
  // 5.
  for (int level : {1, 4, 5, 8}) {
    SCOPED_TRACE("level " + std::to_string(level));
    open(level);
    EXPECT_EQ(arrow->get<game::arrow_0>()->whatLevelID, level);
    // Puts the player straight into the arrow's trigger; the steps that follow let the overlap be
    // noticed.
    player->transform.set_position(arrow->transform.position());
    h.step(2);
    EXPECT_FALSE(pointer->active_self());
    EXPECT_EQ(rays->active_self(), level < 5);
  }
}

TEST_F(Decor, TheTextureOffsetFollowsTheGameTime) {
  hm::Object* water = nullptr;
  h.load(1, "level0", [&](hm::World& w) {
    water = &w.create("Water");
    water->add<hm::MeshRenderer>().material().main_texture = "waves";
    auto& scroll = water->add<game::OceanTexMovement>();
    scroll.scrollSpeed = 0.25f;
    scroll.dir = 0.4f;
  });
  h.step(50);
  const float t = h.world().time().time;
  // Guards against an empty pass: at time zero an x offset that never moved would match as well.
  ASSERT_GT(t, 0.5f);
  const hm::Vec2 offset = water->get<hm::MeshRenderer>()->material().texture_offset;
  // The offset is the time multiplied by the speed, so 1 s at 0.25 gives -0.25; y is the plain dir
  // value and does not grow with time.
  EXPECT_NEAR(offset.x, -t * 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(offset.y, 0.4f);
}

TEST_F(Decor, TheWaveMovesEachVertexFromWhereItWasAndLeavesTheSharedMeshAlone) {
  hm::Object* sea = nullptr;
  hm::Object* still = nullptr;
  h.load(1, "level0", [&](hm::World& w) {
    hm::meshes(w).add("sea", grid_mesh(8, 0.5f));
    sea = &w.create("Sea");
    sea->add<hm::MeshRenderer>().mesh = hm::meshes(w).get("sea");
    auto& wave = sea->add<game::SinusCurveModifier>();
    wave.scale = 0.6f;
    wave.speed = 2;
    // Shares the library mesh with the sea but has no wave script, so any write to the shared mesh
    // would show up here.
    still = &w.create("Still");
    still->add<hm::MeshRenderer>().mesh = hm::meshes(w).get("sea");
  });
  h.step(30);
  const float t = h.world().time().time;
  const hm::Mesh& moved = *sea->get<hm::MeshRenderer>()->mesh;
  const auto& wave = *sea->get<game::SinusCurveModifier>();
  // Must hold before baseHeight is indexed below.
  ASSERT_EQ(wave.baseHeight.size(), moved.vertices.size());
  // Vertex (x, 0, z) = (1.5, 0, 2): y = 0.3 sin(2t + 2) + 0.3 sin(2t + 1.5).
  const std::size_t i = 4 * 9 + 3;
  // After 30 steps the stored point is still the flat one. Each frame's wave starts from it, so
  // displacements do not pile up.
  EXPECT_EQ(wave.baseHeight[i], (hm::Vec3{1.5f, 0, 2}));
  // 0.3 is half the scale of 0.6, the factor on t is the speed, and the two phases are the
  // vertex's z and x.
  const float y = 0.3f * std::sin(2 * t + 2) + 0.3f * std::sin(2 * t + 1.5f);
  EXPECT_NEAR(moved.vertices[i].x, 1.5f, 1e-6f);
  EXPECT_NEAR(moved.vertices[i].y, y, 1e-5f);
  EXPECT_NEAR(moved.vertices[i].z, 2, 1e-6f);
  EXPECT_EQ(game::SinusCurveModifier::Wave({1.5f, 0, 2}, t, 0.6f, 2), moved.vertices[i]);
  // The normals lean with the slope: not straight up any more, still of unit length.
  EXPECT_LT(moved.normals[i].y, 0.9999f);
  EXPECT_NEAR(glm::length(moved.normals[i]), 1, 1e-5f);
  for (const hm::Vec3& v : still->get<hm::MeshRenderer>()->mesh->vertices) ASSERT_EQ(v.y, 0) << "the library's mesh stays flat";
}

TEST_F(Decor, WithAMeshColliderTheBoxFollowsTheWavingMesh) {
  hm::Object* sea = nullptr;
  h.load(1, "level0", [&](hm::World& w) {
    hm::meshes(w).add("sea", grid_mesh(4, 1));
    sea = &w.create("Sea");
    sea->add<hm::MeshRenderer>().mesh = hm::meshes(w).get("sea");
    sea->add<hm::BoxCollider>();
    auto& wave = sea->add<game::SinusCurveModifier>();
    wave.scale = 1;
    wave.HasMeshCollider = true;
  });
  // Three looks 0.14 s apart, because a box fitted only once at the start would not keep up with
  // the changing bounds.
  for (int i = 0; i < 3; ++i) {
    h.step(7);
    const hm::Bounds b = sea->get<hm::MeshRenderer>()->mesh->bounds();
    const auto* box = sea->get<hm::BoxCollider>();
    EXPECT_EQ(box->center, b.center());
    EXPECT_EQ(box->size, b.size());
    EXPECT_GT(box->size.y, 0) << "the waves lift the flat square";
    EXPECT_TRUE(box->live());
  }
}

TEST(MeshNormals, FollowTheFacesThatShareEachVertex) {
  // A roof of two slopes meeting at a ridge along z: the eaves point along their own slope, the
  // ridge's vertices between the two, weighted by the area of the faces that use them (ridge
  // vertex 2 has two triangles of the left slope and one of the right, vertex 3 the other way).
  hm::Mesh m;
  m.vertices = {{-1, 0, 0}, {-1, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {5, 5, 5}};
  // Deliberately wrong normals along z, so a vertex that was skipped by mistake would stand out.
  m.normals.assign(m.vertices.size(), {0, 0, 1});
  m.indices = {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5};
  m.recalculate_normals();
  const float s = std::sqrt(0.5f);
  EXPECT_NEAR(glm::distance(m.normals[0], hm::Vec3(-s, s, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(m.normals[5], hm::Vec3(s, s, 0)), 0, 1e-5f);
  // All four triangles have the same area, so the faces simply add up: twice (-1, 1, 0) plus once
  // (1, 1, 0) is (-1, 3, 0).
  EXPECT_NEAR(glm::distance(m.normals[2], glm::normalize(hm::Vec3(-1, 3, 0))), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(m.normals[3], glm::normalize(hm::Vec3(1, 3, 0))), 0, 1e-5f);
  EXPECT_EQ(m.normals[6], (hm::Vec3{0, 0, 1})) << "a vertex no triangle uses keeps its normal";
}

}  // namespace
