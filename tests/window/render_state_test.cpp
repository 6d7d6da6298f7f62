// Cameras, visibility and batching: the render state the platform computes itself, so that a
// headless run and the window agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/procedural/meshes.hpp"
#include "platform/input/input.hpp"
#include "platform/render/batching.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/visibility.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

// Counts the visibility calls its object receives.
class Watcher : public Component {
public:
  // Separate counters show both that a change was reported and that it was not reported again on
  // later frames.
  int seen = 0, unseen = 0;
  void on_became_visible() override { ++seen; }
  void on_became_invisible() override { ++unseen; }
};

// Common ground for the tests below: short ways to place a camera or a mesh in the fixture's
// world. Placing only sets local values, and the tests settle or step the world before they read
// results.
class RenderState : public testing::WorldTest {
protected:
  // One handle shared by every thing() that names no mesh. Batches split by mesh, so this sharing
  // is what lets thousands of walls merge.
  MeshHandle box = std::make_shared<Mesh>(content::procedural::make_box());
  RenderState() { box->changed(); }

  Camera& camera(const char* name, Vec3 position, const char* tag = "MainCamera") {
    Object& o = world.create(name);
    o.tag = tag;
    o.transform.local_position = position;
    return o.add<Camera>();
  }
  // A null mesh means the shared box. The returned reference lets a test set materials, scale or
  // flags before the world settles.
  MeshRenderer& thing(const char* name, Vec3 position, MeshHandle mesh = nullptr) {
    Object& o = world.create(name);
    o.transform.local_position = position;
    auto& r = o.add<MeshRenderer>();
    r.mesh = mesh ? mesh : box;
    return r;
  }
};

// Fixes the handedness and the screen convention: y grows upwards, the middle of 1280x720 is (640,
// 360), and z comes back as the distance ahead in world units.
TEST_F(RenderState, CameraLooksAlongPlusZWithPlusXOnTheRightAndUpOnTop) {
  Camera& cam = camera("Cam", {0, 0, 0});
  world.settle();
  const Vec2 screen{1280, 720};
  const Vec3 right = cam.world_to_screen_point({1, 0, 5}, screen);
  const Vec3 up = cam.world_to_screen_point({0, 1, 5}, screen);
  const Vec3 ahead = cam.world_to_screen_point({0, 0, 5}, screen);
  EXPECT_NEAR(ahead.x, 640, 0.01f);
  EXPECT_NEAR(ahead.y, 360, 0.01f);
  EXPECT_NEAR(ahead.z, 5, 1e-4f);
  EXPECT_GT(right.x, 640);
  EXPECT_GT(up.y, 360);
  // Turned to look along +x, the world's −z is now on the right.
  cam.transform().set_local_euler_angles({0, 90, 0});
  // Read without another settle, so the projection has to follow the transform as it stands now.
  EXPECT_GT(cam.world_to_screen_point({5, 0, -1}, screen).x, 640);
}

// A round trip: a world point is projected to a pixel, and the ray through that pixel has to pass
// within 0.001 units of the point, in both projections.
TEST_F(RenderState, ScreenPointToRayGoesThroughTheWorldPointOnScreen) {
  for (bool ortho : {false, true}) {
    Camera& cam = camera(ortho ? "Ortho" : "Persp", {2, 10, -3});
    cam.set_orthographic(ortho);
    cam.orthographic_size = 8;
    cam.transform().set_local_euler_angles({60, 20, 0});
    world.settle();
    const Vec2 screen{1280, 720};
    const Vec3 target{4, 0, 5};
    const Vec3 pixel = cam.world_to_screen_point(target, screen);
    const Ray ray = cam.screen_point_to_ray({pixel.x, pixel.y}, screen);
    // The dot product is the distance along the ray to its point nearest the target, which holds
    // only for a direction of unit length. A longer or shorter direction would miss the target
    // here.
    const Vec3 closest = ray.at(glm::dot(target - ray.origin, ray.direction));
    EXPECT_LT(glm::length(closest - target), 1e-3f) << (ortho ? "orthographic" : "perspective");
  }
}

TEST_F(RenderState, MainCameraIsTheFirstLiveOneTaggedMainCamera) {
  Camera& other = camera("Map", {0, 0, 0}, "Untagged");
  Camera& first = camera("Follow", {0, 0, 0});
  Camera& second = camera("Follow2", {0, 0, 0});
  world.settle();
  // Map was created first but lacks the tag, so it is passed over; of the two tagged cameras the
  // earlier one wins.
  EXPECT_EQ(main_camera(world), &first);
  first.set_enabled(false);
  EXPECT_EQ(main_camera(world), &second);
  // Switching off the whole object takes its camera out just as disabling the component does.
  second.object().set_active(false);
  EXPECT_EQ(main_camera(world), nullptr);
  other.depth = -1;
  first.set_enabled(true);
  // This list ignores tags, so Map is in it, ahead of Follow with its depth of -1. Follow2 is
  // absent because its object is still inactive.
  EXPECT_EQ(live_cameras(world), (std::vector<Camera*>{&other, &first}));
}

TEST_F(RenderState, VisibilityCallsComeOnceOnEachChange) {
  Camera& cam = camera("Cam", {0, 0, 0});
  MeshRenderer& r = thing("Gem", {0, 0, 10});
  auto& watcher = r.object().add<Watcher>();
  step();
  EXPECT_TRUE(r.is_visible());
  EXPECT_EQ(watcher.seen, 1);
  // Three more frames with nothing changed must leave the count at one.
  step(3);
  EXPECT_EQ(watcher.seen, 1);
  r.transform().local_position = {0, 0, -10};  // behind the camera
  step();
  EXPECT_FALSE(r.is_visible());
  EXPECT_EQ(watcher.unseen, 1);
  r.transform().local_position = {0, 0, 10};
  step();
  EXPECT_EQ(watcher.seen, 2);
  cam.set_enabled(false);  // no camera sees it any more
  step();
  EXPECT_EQ(watcher.unseen, 2);
}

TEST_F(RenderState, ABoxPokingIntoTheFrustumEdgeCountsAsSeen) {
  camera("Cam", {0, 0, 0});
  // Centre outside the 60° view (tan 30° × 10 ≈ 5.77 up), top face inside.
  MeshRenderer& edge = thing("Edge", {0, 6.2f, 10});
  // The unit box becomes 1.5 high and spans y from 5.45 to 6.95, so about 0.32 of it lies below
  // the 5.77 limit at its centre's depth. A test of the centre alone would drop it.
  edge.object().transform.local_scale = {1, 1.5f, 1};
  // Straight ahead, but past the far plane at 1000.
  MeshRenderer& far = thing("TooFar", {0, 0, 2000});
  // Spans z from -1.1 to -0.1, wholly behind the near plane at 0.3.
  MeshRenderer& near = thing("BehindNearPlane", {0, 0, -0.6f});
  step();
  EXPECT_TRUE(edge.is_visible());
  EXPECT_FALSE(far.is_visible());
  EXPECT_FALSE(near.is_visible());
}

TEST_F(RenderState, VisibilityUsesTheScreenShape) {
  camera("Cam", {0, 0, 0});
  // At 10 units a 60° vertical view shows ±5.77 up and, on a 16:9 screen, ±10.3 across.
  MeshRenderer& side = thing("Side", {9, 0, 10});
  step();
  EXPECT_TRUE(side.is_visible());
  // Width follows from height times aspect: 5.77 x 720 / 1280 is about 3.25 across, and the box
  // starts at x = 8.5.
  input(world).screen_size = {720, 1280};  // a phone held upright
  step();
  EXPECT_FALSE(side.is_visible());
}

TEST_F(RenderState, AHiddenRendererIsInvisibleAndItsOwnObjectHearsOfIt) {
  camera("Cam", {0, 0, 0});
  MeshRenderer& r = thing("Gem", {0, 0, 10});
  auto& watcher = r.object().add<Watcher>();
  step();
  r.set_enabled(false);
  step();
  // Disabling the renderer leaves its object active, so the watcher beside it still gets the call.
  EXPECT_FALSE(r.is_visible());
  EXPECT_EQ(watcher.unseen, 1);
  // A deactivated object has no live components to tell.
  r.set_enabled(true);
  step();
  r.object().set_active(false);
  step();
  // The second sighting comes from enabling the renderer again. The deactivation adds nothing to
  // either counter, since the watcher went inactive along with its object.
  EXPECT_EQ(watcher.seen, 2);
  EXPECT_EQ(watcher.unseen, 1);
}

TEST_F(RenderState, ThousandsOfBoxesWithTwoMaterialsAreTwoBatches) {
  Material hedge, path;
  hedge.color = {0, 1, 0, 1};
  path.color = {1, 1, 0, 1};
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 3000; ++i) {
    // Sixty per row and fifty rows, so x runs from 0 to 59 and z from 0 to 49.
    auto& r = thing("Wall", {static_cast<float>(i % 60), 0, static_cast<float>(i / 60)});
    // Every third wall is path, starting with the first: 1000 of path and 2000 of hedge.
    r.materials = {i % 3 == 0 ? path : hedge};
    all.push_back(&r);
  }
  world.settle();
  // With no chunk size given, position does not split batches, so the whole field merges by
  // material.
  const auto batches = build_batches(all);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].material, path);  // in the order of their first member
  EXPECT_EQ(batches[0].instances.size(), 1000u);
  EXPECT_EQ(batches[1].material, hedge);
  EXPECT_EQ(batches[1].instances.size(), 2000u);
  // Wall 2999 stands here, and 2999 % 3 is 2, so it is hedge. The corner at (0, 0, 0) belongs to
  // path, which is why the next check uses (1, 0, 0).
  EXPECT_TRUE(batches[1].bounds.contains({59, 0, 49}));
  EXPECT_TRUE(batches[1].bounds.contains({1, 0, 0}));
}

TEST_F(RenderState, BatchesSplitByMeshSubmeshAndMaterialAndPutSeeThroughLast) {
  auto two_parts = std::make_shared<Mesh>(content::procedural::make_box());
  // The triangles added from here on form a second submesh, so the mesh holds the same box twice,
  // once in each part.
  two_parts->begin_submesh();
  const auto body = content::procedural::make_box();
  for (std::size_t i = 0; i < body.indices.size(); i += 3) {
    two_parts->add_triangle(body.vertices[body.indices[i]], body.vertices[body.indices[i + 1]], body.vertices[body.indices[i + 2]]);
  }
  two_parts->changed();
  ASSERT_EQ(two_parts->submesh_count(), 2u);

  Material glass;
  // An alpha below one is what makes this material count as see-through.
  glass.color.a = 0.5f;
  Material shirt;
  shirt.main_texture = "shirt";
  auto& a = thing("Glass", {0, 0, 0});
  a.materials = {glass};
  auto& b = thing("Plain", {1, 0, 0});
  auto& c = thing("Runner", {2, 0, 0}, two_parts);
  // Slots match submeshes by index. The first slot equals the plain box's default material, so
  // only the different mesh keeps those two apart.
  c.materials = {Material{}, shirt};
  auto& hidden = thing("Hidden", {3, 0, 0});
  world.settle();
  // Its mesh and material match the plain box, so if it were not skipped that batch would hold two
  // instances instead of one.
  hidden.set_enabled(false);
  const auto batches = build_batches({&a, &b, &c, &hidden});
  // One for the plain box, two for the runner's submeshes and one for the glass, which was listed
  // first but has to come out last.
  ASSERT_EQ(batches.size(), 4u);
  EXPECT_EQ(batches[0].instances.size(), 1u);  // plain box
  EXPECT_EQ(batches[1].mesh, two_parts);
  EXPECT_EQ(batches[1].submesh, 0u);
  EXPECT_EQ(batches[2].submesh, 1u);
  EXPECT_EQ(batches[2].material.main_texture, "shirt");
  EXPECT_TRUE(batches[3].material.transparent());
}

// For boxes aligned to the axes, holding the two extreme corners means holding the whole box.
bool holds(const Bounds& outer, const Bounds& inner) { return outer.contains(inner.min) && outer.contains(inner.max); }

// The pointers refer into the given vector, so it must outlive them and must not be resized while
// they are in use.
std::vector<const DrawBatch*> pointers(const std::vector<DrawBatch>& batches) {
  std::vector<const DrawBatch*> result;
  for (const auto& b : batches) result.push_back(&b);
  return result;
}

TEST_F(RenderState, ChunkedBatchesHoldEveryPartOnceInsideTheirBoundsAndStayLocal) {
  Material hedge;
  hedge.color = {0, 1, 0, 1};
  std::vector<MeshRenderer*> all;
  // A field across chunk lines on both sides of zero, a wall longer than a chunk, a turned and
  // a tall one.
  for (int i = 0; i < 400; ++i) {
    // Steps of 3 put x between -31 and 26 and z between -29 and 28, crossing the chunk lines at
    // -16, 0 and 16. No two walls share a position.
    auto& r = thing("Wall", {static_cast<float>(i % 20) * 3 - 31, 0, static_cast<float>(i / 20) * 3 - 29});
    r.materials = {hedge};
    all.push_back(&r);
  }
  auto& longer = thing("Long", {5, 0, 40});
  // Spans x from -30 to 40, across several chunks, yet it may be listed in only one of them.
  longer.object().transform.local_scale = {70, 4, 2};
  auto& turned = thing("Turned", {16, 0, -16});  // right on a chunk corner
  turned.object().transform.set_local_euler_angles({30, 45, 10});
  turned.object().transform.local_scale = {3, 1, 5};
  auto& tall = thing("Tall", {-8, 50, 8});
  tall.object().transform.local_scale = {1, 100, 1};
  for (MeshRenderer* r : {&longer, &turned, &tall}) {
    r->materials = {hedge};
    all.push_back(r);
  }
  world.settle();
  const float chunk = 16;
  const auto batches = build_batches(all, chunk);
  EXPECT_GT(batches.size(), 4u);  // the field covers several chunks

  for (MeshRenderer* r : all) {
    const Mat4 model = r->transform().world_matrix();
    int found = 0;
    for (const DrawBatch& b : batches) {
      for (const Mat4& m : b.instances) {
        // Matrices serve as identity here. Comparing them exactly works because every part has its
        // own position, rotation or scale.
        if (m != model) continue;
        ++found;
        EXPECT_TRUE(holds(b.bounds, r->world_bounds())) << r->object().name;
      }
    }
    // Zero would mean a part was lost between chunks, two that it was put into more than one.
    EXPECT_EQ(found, 1) << r->object().name << " at " << r->transform().position().x;
  }
  for (const DrawBatch& b : batches) {
    ASSERT_EQ(b.instance_bounds.size(), b.instances.size());
    // Parts are grouped by the grid square their centre stands in.
    Bounds centres{b.instance_bounds[0].center(), b.instance_bounds[0].center()};
    for (const Bounds& ib : b.instance_bounds) {
      EXPECT_TRUE(holds(b.bounds, ib));
      centres.grow(ib.center());
    }
    // Centres in one square of side 16 lie less than 16 apart, while the batch's own bounds may be
    // far larger because of the long wall. Height is not checked, since the grid divides only x
    // and z.
    EXPECT_LT(centres.size().x, chunk);
    EXPECT_LT(centres.size().z, chunk);
  }
}

// Boxes just inside and just outside each side of a camera's view: what pokes in is drawn.
struct EdgeCase {
  const char* name;
  Vec3 position;
  Vec3 scale;
  // Whether the plan is expected to contain this box.
  bool drawn;
};

// The parameter is the renderers' is_static flag, so moving and static boxes face the same edge
// cases.
class FrustumEdges : public RenderState, public ::testing::WithParamInterface<bool> {};

TEST_P(FrustumEdges, WhatTouchesTheViewIsDrawnAndWhatLiesOutsideIsNot) {
  const bool is_static = GetParam();
  Camera& cam = camera("Cam", {0, 0, 0});
  // At 10 units a 60° view on 16:9 shows ±5.774 up and ±10.264 across. The boxes are 2 cm deep,
  // so the slant of the sides over their depth is below a centimetre.
  const float up = 5.7735f, across = 10.2640f;
  // Unit boxes reach 0.5 from their centre, so an offset of 0.45 leaves 0.05 inside the view and
  // 0.55 leaves a gap of 0.05. NearIn spans z from 0.295 to 0.315 across the near plane at 0.3,
  // while Behind ends at 0.29. CornerIn stands at twice the distance, where the limits double, and
  // its half size of 1 reaches 0.1 inside on both axes.
  const std::vector<EdgeCase> cases = {
      {"TopIn", {0, up + 0.45f, 10}, {1, 1, 0.02f}, true},
      {"TopOut", {0, up + 0.55f, 10}, {1, 1, 0.02f}, false},
      {"BottomIn", {3, -up - 0.45f, 10}, {1, 1, 0.02f}, true},
      {"BottomOut", {3, -up - 0.55f, 10}, {1, 1, 0.02f}, false},
      {"LeftIn", {-across - 0.45f, 1, 10}, {1, 1, 0.02f}, true},
      {"LeftOut", {-across - 0.55f, 1, 10}, {1, 1, 0.02f}, false},
      {"RightIn", {across + 0.45f, -1, 10}, {1, 1, 0.02f}, true},
      {"RightOut", {across + 0.55f, -1, 10}, {1, 1, 0.02f}, false},
      {"NearIn", {0, 0, 0.3f + 0.005f}, {0.1f, 0.1f, 0.02f}, true},
      {"Behind", {0, 0, 0.3f - 0.02f}, {0.1f, 0.1f, 0.02f}, false},
      {"FarIn", {0, 0, 1000 - 0.005f}, {1, 1, 0.02f}, true},
      // The far plane out of a float matrix is good to a few centimetres at 1000 units.
      {"FarOut", {0, 0, 1000 + 0.5f}, {1, 1, 0.02f}, false},
      {"CornerIn", {across * 2 + 0.9f, up * 2 + 0.9f, 20}, {2, 2, 0.02f}, true},
  };
  std::vector<MeshRenderer*> all;
  // A big box in view in every chunk the cases stand in, so each case shares a batch that is
  // drawn: only the test of the instance itself can leave it out.
  for (const EdgeCase& c : cases) {
    auto& r = thing(c.name, c.position);
    r.object().transform.local_scale = c.scale;
    r.is_static = is_static;
    // The cases go in before any filler, so all[i] belongs to cases[i] when the results are
    // checked.
    all.push_back(&r);
  }
  for (float z : {10.0f, 20.0f, 1000.0f}) {
    // The added 8 puts each filler in the middle of a 16-wide chunk along x.
    for (float x : {-16.0f, 0.0f, 16.0f, 32.0f}) all.push_back(&thing("Filler", {x + 8, 0, z}));
  }
  all.push_back(&thing("Filler", {8, 0, 1}));
  world.settle();
  const auto batches = build_batches(all, 16);
  // The last argument is the viewer's position, here the camera's own place at the origin.
  const DrawPlan plan =
      plan_draws(pointers(batches), Frustum::from_matrix(cam.view_projection(input(world).screen_size)), {0, 0, 0});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Mat4 model = all[i]->transform().world_matrix();
    // Looks for the box's matrix among the instances that survived, since its batch may be drawn
    // without it.
    const bool drawn = std::find(plan.instances.begin(), plan.instances.end(), model) != plan.instances.end();
    EXPECT_EQ(drawn, cases[i].drawn) << cases[i].name;
  }
}

// Runs the suite with false and true, and names the runs Moving and Static.
INSTANTIATE_TEST_SUITE_P(StaticAndMoving, FrustumEdges, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Static" : "Moving"; });

TEST_F(RenderState, OpaqueDrawsGoNearToFarUprightFirstThenFlatFromTheTopDownThenSeeThroughFarToNear) {
  Camera& cam = camera("Cam", {0, 20, -40});
  cam.transform().set_local_euler_angles({25, 0, 0});  // sees all of them
  Material glass;
  glass.color.a = 0.5f;
  struct Part {
    const char* name;
    Vec3 position, scale;
    bool see_through;
  };
  // Each in its own chunk; listed in a shuffled order.
  const std::vector<Part> parts = {
      {"Ground", {0, -0.3f, 40}, {200, 0.2f, 200}, false},   {"FarWall", {0, 2, 70}, {2, 4, 2}, false},
      {"NearGlass", {-20, 1, 10}, {1, 1, 1}, true},          {"FarFloor", {20, -0.1f, 60}, {16, 0.2f, 16}, false},
      {"NearWall", {-20, 2, 5}, {2, 4, 2}, false},           {"FarGlass", {20, 1, 50}, {1, 1, 1}, true},
      {"NearFloor", {20, -0.1f, 20}, {16, 0.2f, 16}, false}, {"MiddleRock", {0, 0.5f, 30}, {1, 1, 1}, false},
  };
  std::vector<MeshRenderer*> all;
  for (const Part& p : parts) {
    auto& r = thing(p.name, p.position);
    r.object().transform.local_scale = p.scale;
    // The others keep the default material, so see-through parts separate from opaque ones even
    // inside the same grid square, as NearGlass and NearWall do.
    if (p.see_through) r.materials = {glass};
    all.push_back(&r);
  }
  world.settle();
  const auto batches = build_batches(all, 16);
  const DrawPlan plan = plan_draws(pointers(batches), Frustum::from_matrix(cam.view_projection(input(world).screen_size)),
                                   cam.transform().position());
  std::vector<std::string> order;
  for (const PlannedDraw& d : plan.draws) {
    for (MeshRenderer* r : all) {
      // Each batch holds a single part here, so its first matrix is enough to find the name.
      if (batches[d.batch].instances[0] == r->transform().world_matrix()) order.push_back(r->object().name);
    }
  }
  // Walls and the rock come first by distance. The floors have their tops at 0 and the ground at
  // -0.2, so Ground follows FarFloor although its centre is nearer. Glass goes far to near because
  // blending needs what lies behind to be drawn already.
  EXPECT_EQ(order, (std::vector<std::string>{"NearWall", "MiddleRock", "FarWall", "NearFloor", "FarFloor", "Ground",
                                             "FarGlass", "NearGlass"}));
  // Six opaque draws fill indices 0 to 5, so the see-through ones start at 6.
  EXPECT_EQ(plan.first_transparent, 6u);
}

TEST(MeshRendererMaterials, ExtraSubmeshesUseTheLastSlotAndGrowingCopiesIt) {
  MeshRenderer r;
  r.materials = {Material{}};
  r.material(0).color = {1, 0, 0, 1};
  // Asking for slot 2 with one slot present grows the list to three, and the new slots copy the
  // red one. The tint is then set on slot 2 alone.
  r.material(2).tint = {0, 0, 1, 1};
  ASSERT_EQ(r.materials.size(), 3u);
  EXPECT_EQ(r.materials[1].color, (Color{1, 0, 0, 1}));
  // A submesh index past the end falls back to the last slot.
  EXPECT_EQ(&r.material_for_submesh(7), &r.materials[2]);
  // Colour times tint per channel: red (1, 0, 0) by blue (0, 0, 1) leaves black, with alpha still
  // 1.
  EXPECT_EQ(r.materials[2].final_color(), (Color{0, 0, 0, 1}));
}

TEST(BoundsTransformed, RotationGrowsTheBoxAndTranslationMovesIt) {
  const Bounds unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
  const Mat4 turn = glm::mat4_cast(quat_from_euler({0, 45, 0}));
  // The rotation applies first and the move second, so the box turns about its own centre and ends
  // up around x = 10.
  const Bounds turned = unit.transformed(glm::translate(Mat4(1), Vec3{10, 0, 0}) * turn);
  // A half side of 0.5 turned by 45° reaches 0.5 x cos 45° + 0.5 x sin 45°, about 0.707, which is
  // the square root of 0.5. The y extent stays 0.5 because the turn is about the y axis.
  EXPECT_NEAR(turned.max.x, 10 + std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(turned.min.z, -std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(turned.max.y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace hm
