/*
 * Checks two cameras that follow a target: one that hangs behind the player and pulls in before
 * walls, and one that glides after a moving object. The bumper tests build a small world, step it
 * 0.02 s at a time and compare the camera's resting place with worked-out points. The glide tests
 * first call the easing function alone, handing its velocity from call to call, then run a
 * joystick level in which the camera trails the dummy. The bumper fixture's pointers are filled in
 * by build(), so it must run before a test uses them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "control/joystick_level_fixture.hpp"
#include "control/smooth_follow_m3.hpp"
#include "control/smooth_follow_with_camera_bumper.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "support/solid_box.hpp"
#include "platform/physics/physics_world.hpp"

namespace {

// ---------------------------------------------------------------- bumper camera

// A player standing at the origin facing +z, the bumper camera in front of whatever lies behind
// it, and optionally a wall across the lane behind the player.
class BumperCamera : public ::testing::Test {
protected:
  hm::Harness h;
  // These point into the world held by h: null until build() runs, and set afresh by each further
  // build().
  hm::Object* player = nullptr;
  hm::Object* camera = nullptr;
  game::SmoothFollowWithCameraBumper* bumper = nullptr;

  // Process-wide state is cleared before the load, so a second build() within one test starts like
  // the first.
  void build(std::optional<float> wall_behind = std::nullopt, hm::Vec3 ray_offset = {0, 0, 0}) {
    hm::reset_process_state();
    h.frame_delta = 0.02f;
    h.load(2, "level1", [&](hm::World& w) {
      test::solid_box(w, "Floor", {0, -0.5f, 0}, {100, 1, 100});
      // The box is one unit thick and centred half a unit past the distance asked for: 1.5 puts
      // the centre at z -2 and the near face at z -1.5, the limit the tests compare with.
      if (wall_behind) test::solid_box(w, "Wall", {0, 2, -*wall_behind - 0.5f}, {10, 4, 1});
      hm::Object& p = w.create("Player");
      p.transform.local_position = {0, 1, 0};
      auto& mover = p.add<hm::CharacterMover>();
      mover.radius = 0.4f;
      mover.height = 2.0f;
      hm::Object& cam = w.create("PlayerCamera");
      cam.transform.local_position = {0, 2, -1};
      auto& b = cam.add<game::SmoothFollowWithCameraBumper>();
      b.target = &p;
      b.bumperRayOffset = ray_offset;
      player = &p;
      camera = &cam;
      bumper = &b;
    });
  }
};

struct BumperCase {
  const char* name;
  std::optional<float> wall_behind;  // distance from the player to the wall's face
  // A z of 1 starts the ray ahead of the player, so on its way back it meets the player, which
  // must not count as a wall.
  hm::Vec3 ray_offset;
  // With the ray raised by 0.5 the hit lies at y 1.5 and 1 above it is 2.5; nine tenths of that
  // plus a tenth of the wanted 2 gives the table's 2.45.
  hm::Vec3 settles_at;
};

class BumperWall : public BumperCamera, public ::testing::WithParamInterface<BumperCase> {};

TEST_P(BumperWall, TheCameraSettlesInFrontOfAnyWallWithinReachAndNeverBehindIt) {
  const BumperCase c = GetParam();
  build(c.wall_behind, c.ray_offset);
  // 250 steps are 5 s, time enough to settle. The wall is checked after every step because a
  // camera that dipped through it and came back would still pass the final comparison.
  for (int i = 0; i < 250; ++i) {
    h.step();
    if (c.wall_behind) {
      ASSERT_GE(camera->transform.position().z, -*c.wall_behind - 1e-4f) << "step " << i;
    }
  }
  const hm::Vec3 at = camera->transform.position();
  EXPECT_NEAR(at.x, c.settles_at.x, 1e-3f);
  EXPECT_NEAR(at.y, c.settles_at.y, 1e-3f);
  EXPECT_NEAR(at.z, c.settles_at.z, 1e-3f);
}

void PrintTo(const BumperCase& c, std::ostream* out) { *out << c.name; }

// Wanted point: height 1 above and distance 3 behind the player's origin (0, 1, 0). Against a
// wall, y eases towards 1 above the hit with a tenth of the wanted height mixed in each step.
INSTANTIATE_TEST_SUITE_P(
    Table, BumperWall,
    ::testing::Values(BumperCase{"open_lane", std::nullopt, {0, 0, 0}, {0, 2, -3}},
                      BumperCase{"wall_within_reach", 1.5f, {0, 0, 0}, {0, 2, -1.5f}},
                      BumperCase{"wall_hit_higher_up", 1.5f, {0, 0.5f, 0}, {0, 2.45f, -1.5f}},
                      BumperCase{"wall_beyond_the_ray", 3.5f, {0, 0, 0}, {0, 2, -3}},
                      BumperCase{"ray_meets_only_the_player", std::nullopt, {0, 0, 1}, {0, 2, -3}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(BumperCamera, BecomesAChildOfTheTargetAndIsCarriedAlongEvenWhenSwitchedOff) {
  build();
  EXPECT_EQ(camera->parent(), player);
  EXPECT_NEAR(glm::length(camera->transform.position() - hm::Vec3(0, 2, -1)), 0, 1e-5f) << "keeps its world place";
  // The follow script no longer runs from here on, so only the parent link can move the camera.
  bumper->set_enabled(false);  // joystick mode
  player->transform.translate({5, 0, 0});
  player->transform.rotate_about_world_up(90);
  h.step();
  // World (0, 2, -1) seen from the player at (0, 1, 0) is the local point (0, 1, -1), which has to
  // survive both the move and the turn.
  const hm::Vec3 expected = player->transform.transform_point({0, 1, -1});
  EXPECT_NEAR(glm::length(camera->transform.position() - expected), 0, 1e-4f);
}

TEST_F(BumperCamera, WithoutSmoothRotationItLooksAtTheTargetAtOnce) {
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "immediate");
    build();
    bumper->smoothRotation = smooth;
    bumper->targetLookAtOffset = {0, 0.5f, 0};
    camera->transform.set_rotation(hm::quat_from_euler({0, 180, 0}));  // looking away
    h.step();
    const hm::Vec3 look = player->transform.position() + hm::Vec3(0, 0.5f, 0);
    const hm::Vec3 wanted = glm::normalize(look - camera->transform.position());
    // The cosine of the angle between view and target: about -0.89 before the step, 1 when looking
    // straight at it.
    const float alignment = glm::dot(camera->transform.forward(), wanted);
    if (smooth) {
      EXPECT_LT(alignment, 0.9f) << "a fifth of the way per step";
      h.step(100);
      // The direction is worked out again because the camera has also moved during the 100 steps.
      EXPECT_NEAR(glm::dot(camera->transform.forward(), glm::normalize(look - camera->transform.position())), 1, 1e-4f);
    } else {
      EXPECT_NEAR(alignment, 1, 1e-5f);
    }
    EXPECT_NEAR(glm::dot(camera->transform.right(), hm::kUp), 0, 1e-4f) << "no roll";
  }
}

// ---------------------------------------------------------------- glide camera

TEST(GlideTowards, FromRestItClosesInWithoutEverPassingTheDestination) {
  hm::Vec3 at{0, 0, 6};
  hm::Vec3 velocity{0, 0, 0};
  float previous = at.z;
  for (int i = 0; i < 100; ++i) {
    // The velocity is passed by reference and carries over to the next call; resetting it in the
    // loop would restart the motion from rest each time.
    at = game::glide_towards(at, {0, 0, 0}, velocity, 0.15f, 0.02f);
    ASSERT_GE(at.z, 0.0f) << "step " << i;
    ASSERT_LE(at.z, previous) << "step " << i;
    previous = at.z;
  }
  EXPECT_LT(at.z, 1e-3f);
  EXPECT_NEAR(at.x, 0, 1e-6f);
}

TEST(GlideTowards, AStepThatWouldPassTheDestinationEndsOnItAtRest) {
  // At 300 units per second a 0.02 s step covers 6 units, with only 1 left to go. The velocity
  // must be cleared too, or the next call would carry on past the destination.
  hm::Vec3 velocity{0, 0, -300};
  const hm::Vec3 at = game::glide_towards({0, 0, 1}, {0, 0, 0}, velocity, 0.15f, 0.02f);
  EXPECT_EQ(at, hm::Vec3(0, 0, 0));
  EXPECT_EQ(velocity, hm::Vec3(0, 0, 0));
}

TEST(GlideTowards, AZeroSmoothingTimeStillGivesAFiniteStep) {
  hm::Vec3 velocity{0, 0, 0};
  const hm::Vec3 at = game::glide_towards({3, 0, 0}, {0, 0, 0}, velocity, 0.0f, 0.02f);
  EXPECT_TRUE(std::isfinite(at.x));
  EXPECT_GE(at.x, 0.0f);
  EXPECT_LT(at.x, 0.01f);
}

using GlideCamera = test::JoystickLevel;

TEST_F(GlideCamera, FollowsTheSteppedBackDummyAndSettlesOnItWithoutOvershoot) {
  build();
  settle();
  stick({0, -1});
  int steps = 0;
  while (!controller->cameraStepBack) {
    h.step();
    // Ends the test if the step back never comes, instead of looping for ever.
    ASSERT_LT(++steps, 200);
    // The dummy runs away from the camera (it steps back while the player walks backwards):
    // the camera trails it.
    EXPECT_GE(camera->transform.position().z, dummy->transform.position().z - 1e-4f);
  }
  stick({0, 0});
  h.step();
  // A copy taken one step after the stick is let go, so the checks below also notice if the dummy
  // itself drifts.
  const hm::Vec3 rest = dummy->transform.position();
  for (int i = 0; i < 60; ++i) {
    h.step();
    ASSERT_GE(camera->transform.position().z, rest.z - 1e-4f) << "step " << i;
  }
  EXPECT_EQ(dummy->transform.position(), rest);
  EXPECT_NEAR(glm::length(camera->transform.position() - rest), 0, 1e-3f);
}

}  // namespace
