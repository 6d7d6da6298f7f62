// Where the blob shadows go (platform/render/shadow_blobs.hpp): on the surface below each live
// caster, smaller and fainter with height, through triggers and the caster's own colliders,
// and stopped at the edge of a raised surface. Computed without a window.
#include <gtest/gtest.h>


#include "content/procedural/meshes.hpp"
#include "physics/physics_fixture.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shadow_blobs.hpp"
#include "platform/render/shadow_caster.hpp"
#include "support/solid_box.hpp"

namespace {

class ShadowBlobs : public test::PhysicsTest {
protected:
  ShadowBlobs() { test::solid_box(world, "Floor", {0, -0.1f, 0}, {40, 0.2f, 40}); }
  hm::ShadowCaster& caster(hm::Vec3 at, float radius = 0.5f, float strength = 0.6f) {
    hm::Object& o = world.create("Caster");
    o.transform.local_position = at;
    auto& c = o.add<hm::ShadowCaster>();
    c.radius = radius;
    c.strength = strength;
    return c;
  }
  std::vector<hm::ShadowBlob> blobs() {
    world.settle();
    return hm::place_shadow_blobs(world);
  }
};

TEST_F(ShadowBlobs, ShrinkAndFadeWithHeightAboveTheSurface) {
  struct Case {
    float height;
    float radius, strength;  // expected
  };
  const float shrink = 1 - 0.45f;  // at the fade height
  const Case cases[] = {
      {0, 0.5f, 0.6f},
      {hm::kShadowFadeHeight / 2, 0.5f * (1 + shrink) / 2, 0.3f},
      {hm::kShadowFadeHeight * 0.9f, 0.5f * (1 - 0.45f * 0.9f), 0.06f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    hm::ShadowCaster& s = caster({2, c.height, 3});
    const auto found = blobs();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].centre.x, 2, 1e-4f);
    EXPECT_NEAR(found[0].centre.y, 0, 1e-4f);
    EXPECT_NEAR(found[0].centre.z, 3, 1e-4f);
    EXPECT_NEAR(found[0].radius, c.radius, 1e-3f);
    EXPECT_NEAR(found[0].strength, c.strength, 1e-3f);
    EXPECT_EQ(found[0].min, (hm::Vec2{2 - c.radius, 3 - c.radius}));
    s.object().destroy();
    world.step_frames(1, 1.0f / 60);
  }
}

TEST_F(ShadowBlobs, NoneAboveTheFadeHeightOffTheFloorOrSwitchedOff) {
  caster({0, hm::kShadowFadeHeight + 0.1f, 0});
  caster({30, 0, 0});  // past the floor's edge: nothing below
  caster({1, 0, 1}).set_enabled(false);
  EXPECT_TRUE(blobs().empty());
}

// The runner's object stands at its middle with its model below and a solid part of its own
// at its feet; a gem's trigger sits between it and the floor. The shadow still lies on the
// floor, for a caster standing on it.
TEST_F(ShadowBlobs, FromTheLowestDrawnPointThroughOwnCollidersAndTriggers) {
  hm::ShadowCaster& c = caster({0, 0.9f, 0});
  hm::Object& feet = world.create("Feet", &c.object());
  feet.transform.local_position = {0, -0.75f, 0};
  feet.add<hm::BoxCollider>().size = {0.5f, 0.04f, 0.5f};
  hm::Object& model = world.create("Model", &c.object());
  model.transform.local_position = {0, -0.9f, 0};
  auto& r = model.add<hm::MeshRenderer>();
  r.mesh = std::make_shared<hm::Mesh>(content::procedural::make_box({0.6f, 0.1f, 0.6f}));
  r.mesh->changed();
  model.transform.local_position = {0, -0.85f, 0};  // the mesh's bottom on the floor
  hm::Object& gem = test::solid_box(world, "Gem", {0, 0.02f, 0}, {1, 0.02f, 1});
  gem.get<hm::BoxCollider>()->is_trigger = true;
  const auto found = blobs();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].centre.y, 0, 1e-4f);
  EXPECT_NEAR(found[0].strength, 0.6f, 1e-3f) << "standing: full strength";
}

// On the top of a block, near its +x edge: the disc ends at the edge. Beside a taller wall on
// the floor: the disc is whole (the wall hides the part below it).
TEST_F(ShadowBlobs, StopAtTheEdgeOfARaisedSurface) {
  test::solid_box(world, "Block", {-3, 1, 0}, {2, 2, 2});
  test::solid_box(world, "Wall", {3.4f, 1, 0}, {0.4f, 2, 4});
  caster({-2.2f, 2, 0});
  caster({3, 0, 0});
  const auto found = blobs();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NEAR(found[0].centre.y, 2, 1e-4f);
  EXPECT_NEAR(found[0].max.x, -2, 1e-4f) << "clipped at the block's edge";
  EXPECT_NEAR(found[0].min.x, -2.7f, 1e-4f);
  EXPECT_NEAR(found[0].max.y, 0.5f, 1e-4f);
  EXPECT_NEAR(found[1].max.x, 3.5f, 1e-4f) << "under the wall, left to the depth test";
}

// Only the casters whose shadow could fall in view are placed.
TEST_F(ShadowBlobs, OnlyThoseThatCanBeSeen) {
  caster({0, 0, 0});
  caster({15, 0, 0});
  hm::Object& eye = world.create("Camera");
  eye.transform.local_position = {0, 10, 0};
  eye.transform.set_local_euler_angles({90, 0, 0});
  auto& camera = eye.add<hm::Camera>();
  camera.field_of_view = 40;
  camera.far_clip = 12;
  world.settle();
  const std::vector<hm::Frustum> seen{hm::Frustum::from_matrix(camera.view_projection({100, 100}))};
  const auto found = hm::place_shadow_blobs(world, &seen);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].centre.x, 0, 1e-4f);
  EXPECT_EQ(blobs().size(), 2u) << "without frustums: all";
}

}  // namespace
