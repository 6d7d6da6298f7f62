/*
 * Checks how pickups and decorations move, from a single flight step up to whole scenes. The spin
 * tests put renderers on pickups in the PickupScene level and read their yaw before and after a
 * known number of frames, since only what a camera sees may turn. The menu decorations run in a
 * bare harness without any camera and must turn all the same. Flight is checked twice: fly_step
 * called directly with a chosen frame time, then a blue gem taken in the running level. Frames
 * last 0.02 s wherever a scene is stepped, so 50 of them make one second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "pickup_scene.hpp"
#include "pickups/gem_diamond_menu.hpp"
#include "pickups/pickup_motion.hpp"
#include "pickups/rotate_gem_achv.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace {

// A small cube the cameras can see.
void add_renderer(hm::Object& o) {
  // Two square faces 0.6 wide, at z −0.3 and z +0.3, wound in opposite directions so that they
  // face away from each other. The test views pickups from both the −z and the +z side.
  auto mesh = std::make_shared<hm::Mesh>();
  const float s = 0.3f;
  mesh->add_quad({-s, -s, -s}, {-s, s, -s}, {s, s, -s}, {s, -s, -s});
  mesh->add_quad({s, -s, s}, {s, s, s}, {-s, s, s}, {-s, -s, s});
  mesh->changed();
  o.add<hm::MeshRenderer>().mesh = mesh;
}

// Degrees that wrap at a full circle, so differences between two yaws go through turned(): from
// 350 to 10 it gives 20, not −340. A turn the wrong way by 20 would show as 340.
float yaw_of(const hm::Object& o) { return o.transform.euler_angles().y; }

// Degrees turned from `before` to `after` about the vertical, in [0, 360).
float turned(float before, float after) { return std::fmod(after - before + 360.0f, 360.0f); }

struct SpinCase {
  const char* name;
  test::Pickup kind;
  float rate;  // degrees per second
};

class SpinWhileSeen : public test::PickupScene, public ::testing::WithParamInterface<SpinCase> {};

// The fixture's camera stands at z −500 looking along +z: it sees z 10, not z −600.
TEST_P(SpinWhileSeen, OnlyPickupsACameraSeesTurnAboutTheVertical) {
  const SpinCase c = GetParam();
  open();
  hm::Object& seen = add_pickup(c.kind, {0, 1, 10}, "Seen");
  hm::Object& unseen = add_pickup(c.kind, {0, 1, -600}, "Unseen");
  add_renderer(seen);
  add_renderer(unseen);
  h.step();  // visibility is decided at the end of this frame

  float seen_before = yaw_of(seen);
  // Kept as the full rotation and compared exactly below: an unseen pickup must not turn about any
  // axis, not even by a rounding error.
  const hm::Quat unseen_before = unseen.transform.rotation();
  h.step(50);  // 1 s
  EXPECT_NEAR(turned(seen_before, yaw_of(seen)), c.rate, 1e-3f);
  EXPECT_EQ(unseen.transform.rotation(), unseen_before);

  // The camera turns round: the other pickup comes into view and the first one stops.
  hm::Object& camera = *h.object("MainCamera");
  // The frame after this still runs on the visibility decided at the end of the previous one, so
  // the readings are taken only after that step. Read earlier, the first pickup would appear to
  // turn although it had left the view.
  camera.transform.set_local_euler_angles({0, 180, 0});
  h.step();
  seen_before = yaw_of(seen);
  const float unseen_yaw = yaw_of(unseen);
  const hm::Quat seen_rotation = seen.transform.rotation();
  h.step(25);  // 0.5 s
  EXPECT_EQ(seen.transform.rotation(), seen_rotation);
  EXPECT_NEAR(turned(unseen_yaw, yaw_of(unseen)), c.rate * 0.5f, 1e-3f);
}

// GoogleTest calls this to print the parameter in its messages; without it a struct is shown as
// raw bytes.
void PrintTo(const SpinCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, SpinWhileSeen,
                         ::testing::Values(SpinCase{"Gem", test::Pickup::Gem, 20},
                                           SpinCase{"Blue", test::Pickup::Blue, 50},
                                           SpinCase{"Diamond", test::Pickup::Diamond, 20}),
                         [](const auto& p) { return std::string(p.param.name); });

// No camera exists here, so a decoration that waited to be seen would stay still and fail.
TEST(Decorations, MenuDiamondTurnsAboutTheVerticalAndTheAchievementGemAboutItsOwnForward) {
  hm::reset_process_state();
  hm::Harness h;
  h.frame_delta = 0.02f;
  game::GemDiamondmenu* menu_diamond = nullptr;
  hm::Object* gem = nullptr;
  h.load(0, "menu", [&](hm::World& w) {
    menu_diamond = &w.create("MenuDiamond").add<game::GemDiamondmenu>();
    gem = &w.create("AchievementGem");
    gem->transform.set_local_euler_angles({0, 90, 0});  // its own forward is the world's +x
    gem->add<game::rotateGemAchv>();
  });
  const float yaw_before = yaw_of(menu_diamond->object());
  const hm::Vec3 up_before = gem->transform.up();
  h.step(50);  // 1 s, no camera sees anything

  EXPECT_NEAR(turned(yaw_before, yaw_of(menu_diamond->object())), 20.0f, 1e-3f);
  // A turn about an axis leaves that axis where it was: forward still being +x while up has moved
  // shows that the gem rolls about its own forward.
  const hm::Vec3 forward = gem->transform.forward();
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
  EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
  // The angle between the old and new up vectors. Rounding can push the dot product of two unit
  // vectors just above 1, where acos gives NaN, hence the clamp.
  const float up_turn = glm::degrees(std::acos(std::clamp(glm::dot(up_before, gem->transform.up()), -1.0f, 1.0f)));
  EXPECT_NEAR(up_turn, 20.0f, 1e-2f);
}

struct FlyCase {
  const char* name;
  hm::Vec3 from;
  hm::Vec3 target;
  float dt;
  hm::Vec3 expected;
};

// Each case is one call of fly_step, with no frames run, so the frame time is exactly the one in
// the table.
class FlyStep : public ::testing::TestWithParam<FlyCase> {};

TEST_P(FlyStep, AtMostThirtyUnitsASecondAndExactlyOnTheTargetWhenNearer) {
  const FlyCase c = GetParam();
  hm::Harness h;
  hm::Object& pickup = h.world().create("Pickup");
  pickup.transform.local_position = c.from;
  // The burst is a child of the pickup and would be carried along by it. The point it must hold is
  // unrelated to any start or target, so it can only get there if fly_step places it in world
  // space.
  hm::Object& burst = h.world().create("Burst", &pickup);
  const hm::Vec3 taken_at{7, 8, 9};

  game::pickup::fly_step(pickup.transform, c.target, c.dt, &burst, taken_at);
  const hm::Vec3 p = pickup.transform.position();
  EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
  EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
  // Exact equality is asked only where the step reaches the target; partial steps are allowed
  // rounding.
  if (c.expected == c.target) {
    EXPECT_EQ(p, c.target) << "lands exactly, no overshoot";
  }
  EXPECT_EQ(burst.transform.position(), taken_at) << "the burst stays where the pickup was taken";
}

void PrintTo(const FlyCase& c, std::ostream* out) { *out << c.name; }

// A step is 30 times dt. StraightUp: 0.6 units, so y goes from 1 to 1.6. AlongTheLine: 3 units
// along the direction (0.6, 0.8) give (1.8, 2.4). NearerThanAStep has 0.2 left of a 0.6 step, and
// ExactlyAStepAway has 3 left of 3. OnTheTarget has no direction to normalise, and PausedFrame
// must not move at all.
INSTANTIATE_TEST_SUITE_P(
    Table, FlyStep,
    ::testing::Values(FlyCase{"StraightUp", {0, 1, 0}, {0, 1000, 0}, 0.02f, {0, 1.6f, 0}},
                      FlyCase{"AlongTheLine", {0, 0, 0}, {300, 400, 0}, 0.1f, {1.8f, 2.4f, 0}},
                      FlyCase{"NearerThanAStep", {0, 999.8f, 0}, {0, 1000, 0}, 0.02f, {0, 1000, 0}},
                      FlyCase{"ExactlyAStepAway", {0, 997, 0}, {0, 1000, 0}, 0.1f, {0, 1000, 0}},
                      FlyCase{"OnTheTarget", {0, 1000, 0}, {0, 1000, 0}, 0.02f, {0, 1000, 0}},
                      FlyCase{"PausedFrame", {0, 1, 0}, {0, 1000, 0}, 0.0f, {0, 1, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

using FlyOff = test::PickupScene;

TEST_F(FlyOff, ATakenPickupRisesToTheTargetAndStaysThereWhileItsBurstStaysBehind) {
  open();
  // Near the target, so the flight ends within the shield's 20 s.
  const hm::Vec3 at{3, 990, 4};
  hm::Object& blue = add_pickup(test::Pickup::Blue, at, "Blue");
  h.step();
  touch(blue);
  move_player_away();
  hm::Object* burst = burst_of("Blue");

  h.step();
  EXPECT_LT(blue.transform.position().y, 1000.0f);
  EXPECT_GT(blue.transform.position().y, at.y);
  EXPECT_EQ(burst->transform.position(), at);

  // At 30 units a second this allows up to 60 units of flight, far more than the rest of the
  // climb; the next two seconds show that the gem then stays put.
  h.step_seconds(2);
  EXPECT_EQ(blue.transform.position(), game::pickup::kFlyTarget);
  EXPECT_EQ(burst->transform.position(), at);
  h.step_seconds(2);
  EXPECT_EQ(blue.transform.position(), game::pickup::kFlyTarget);
}

}  // namespace
