// The watcher's free camera over a replay: it starts where the run's camera stands, answers the
// watcher's drag, pinch, wheel and keys within its limits, always looks at the point it orbits,
// follows the runner, and only ever moves the picture (hm::ViewOverride), never the run's camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/object.hpp"
#include "platform/headless/harness.hpp"
#include "platform/render/camera.hpp"
#include "replay/replay_camera.hpp"

namespace {

using replay::FreeCamera;
using replay::FreeCameraInput;

// Compares by straight-line distance, so the tolerance covers all three axes together and not each
// one alone.
void expect_near(const hm::Vec3& a, const hm::Vec3& b, float tolerance, const std::string& what) {
  EXPECT_LT(glm::length(a - b), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                           << b.y << ", " << b.z << ")";
}

// A runner and a run camera in fixed places, which the expected numbers below rely on. The waist
// is at (4, 1, 6) and the camera at (4, 6, -2), so the camera starts 5 up and 8 back, at a
// distance of about 9.43 and a pitch of about 32 degrees. Moving either object changes those
// expectations.
class FreeCameraTest : public ::testing::Test {
protected:
  hm::Harness h;
  hm::Object* runner = nullptr;
  hm::Object* camera_object = nullptr;

  void SetUp() override {
    runner = &h.world().create("Runner");
    runner->tag = "Player";
    runner->transform.set_position({4, 0, 6});
    // The run's camera behind and above the runner, looking at its waist.
    camera_object = &h.world().create("RunCamera");
    camera_object->tag = "MainCamera";
    camera_object->add<hm::Camera>();
    camera_object->transform.set_position({4, 6, -2});
    const hm::Vec3 look = glm::normalize(hm::Vec3{4, 1, 6} - hm::Vec3{4, 6, -2});
    // The look direction has no x part, so a turn about x is enough. A positive angle looks down,
    // hence the minus sign, and 57.29578 converts radians to the degrees that quat_from_euler
    // takes.
    camera_object->transform.set_rotation(hm::quat_from_euler({std::asin(-look.y) * 57.29578f, 0, 0}));
    h.step();
  }
  FreeCamera& free() { return replay::free_camera(h.world()); }
  // Worked out here from the runner, the waist height of 1 and the watcher's offset, so the tests
  // can compare the camera's pose with a point it did not report itself.
  hm::Vec3 focus() { return runner->transform.position() + hm::Vec3{0, 1, 0} + replay::free_camera(h.world()).offset(); }
};

TEST_F(FreeCameraTest, StartsWhereTheRunsCameraStandsAndOnlyMovesThePicture) {
  EXPECT_FALSE(hm::view_override(h.world()).pose);
  free().set_on(h.world(), true);
  // An assertion rather than an expectation, because the lines below dereference the pose.
  ASSERT_TRUE(hm::view_override(h.world()).pose);
  expect_near(hm::view_override(h.world()).pose->position, {4, 6, -2}, 1e-3f, "free camera at the start");
  expect_near(hm::view_override(h.world()).pose->rotation * hm::kForward, camera_object->transform.forward(), 1e-3f,
              "looking the same way");

  FreeCameraInput drag;
  // At 0.3 degrees per pixel this turns the view by -36 degrees and raises it by 12, enough to
  // carry the picture well over 1 unit from its start.
  drag.drag = {120, -40};
  free().update(h.world(), drag, 1.0f / 60);
  h.step(3);
  // The run's camera stands where it stood; only the picture's pose moved.
  expect_near(camera_object->transform.position(), {4, 6, -2}, 1e-6f, "run camera");
  EXPECT_GT(glm::length(hm::view_override(h.world()).pose->position - hm::Vec3{4, 6, -2}), 1.0f);
  EXPECT_EQ(hm::main_camera(h.world()), &*camera_object->get<hm::Camera>());

  free().set_on(h.world(), false);
  EXPECT_FALSE(hm::view_override(h.world()).pose);
  // The view that would be drawn must come from the run camera again, not merely lack an override
  // pose.
  const hm::DrawnView view = hm::drawn_view(h.world(), *camera_object->get<hm::Camera>(), {1280, 720});
  EXPECT_FALSE(view.overridden);
  expect_near(view.position, {4, 6, -2}, 1e-6f, "drawn from the run camera again");
}

struct MoveCase {
  const char* name;
  FreeCameraInput input;
  float seconds;
  // Expected changes: yaw and pitch in degrees, distance as a factor; offset along the picture.
  float yaw, pitch, distance_factor;
  // Measured along the ground in the directions the picture faces at the start, in world units,
  // and not along the world's axes.
  float ahead, right;
};

class FreeCameraMoves : public FreeCameraTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(FreeCameraMoves, AnswerTheWatcher) {
  const MoveCase& c = GetParam();
  free().set_on(h.world(), true);
  // Taken before the update, since each row states changes and not final values.
  const float yaw = free().yaw(), pitch = free().pitch(), distance = free().distance();
  const float radians = yaw * 3.14159265f / 180;
  // Unit vectors on the ground for the starting yaw: at yaw 0, ahead is +z and right is +x.
  const hm::Vec3 ahead{-std::sin(radians), 0, std::cos(radians)}, right{std::cos(radians), 0, std::sin(radians)};
  free().update(h.world(), c.input, c.seconds);
  // The remainder brings the difference into -180 to 180 degrees, so a yaw kept as 330 still
  // counts as -30.
  EXPECT_NEAR(std::remainder(free().yaw() - yaw, 360.0f), c.yaw, 1e-3f);
  EXPECT_NEAR(free().pitch() - pitch, c.pitch, 1e-3f);
  EXPECT_NEAR(free().distance() / distance, c.distance_factor, 1e-3f);
  EXPECT_NEAR(glm::dot(free().offset(), ahead), c.ahead, 1e-3f);
  EXPECT_NEAR(glm::dot(free().offset(), right), c.right, 1e-3f);
}

FreeCameraInput drag(hm::Vec2 d) { FreeCameraInput i; i.drag = d; return i; }
FreeCameraInput wheel(float notches) { FreeCameraInput i; i.wheel = notches; return i; }
FreeCameraInput pinch(float pixels) { FreeCameraInput i; i.pinch = pixels; return i; }
// Zoom is a held direction, -1 for farther, so like move its effect grows with the seconds passed
// to update, while drag, wheel and pinch are amounts.
FreeCameraInput keys(hm::Vec2 move, int zoom = 0) { FreeCameraInput i; i.move = move; i.zoom = zoom; return i; }

// The start: 5 up and 8 behind the runner's waist.
const float kStartDistance = std::sqrt(89.0f);
const float kStartPitch = std::asin(5 / kStartDistance) * 57.29578f;

// A drag turns 0.3 degrees per pixel, so 100 pixels give -30. Each wheel notch multiplies the
// distance by 0.85. Pinch and held zoom are exponential: 0.67032 is exp(-0.4) for 100 pixels and
// 2.117 is exp(0.75) for half a second. Held keys move the point 1.2 times the distance per
// second, about 5.66 units in 0.5 s. The 1000-pixel drag and the 40 notches go far past a limit
// and must stop exactly on it.
INSTANTIATE_TEST_SUITE_P(
    Input, FreeCameraMoves,
    ::testing::Values(MoveCase{"DragRightTurnsRoundTheRunner", drag({100, 0}), 1.0f / 60, -30, 0, 1, 0, 0},
                      MoveCase{"DragDownLooksFromHigher", drag({0, -50}), 1.0f / 60, 0, 15, 1, 0, 0},
                      MoveCase{"DragFarUpStopsNearTheGround", drag({0, 1000}), 1.0f / 60, 0, FreeCamera::kMinPitch - kStartPitch, 1, 0, 0},
                      MoveCase{"WheelUpComesNearer", wheel(2), 1.0f / 60, 0, 0, 0.85f * 0.85f, 0, 0},
                      MoveCase{"ManyNotchesStopAtTheNearest", wheel(40), 1.0f / 60, 0, 0, FreeCamera::kMinDistance / kStartDistance, 0, 0},
                      MoveCase{"PinchSpreadComesNearer", pinch(100), 1.0f / 60, 0, 0, 0.67032f, 0, 0},
                      MoveCase{"MinusHeldGoesFarther", keys({0, 0}, -1), 0.5f, 0, 0, 2.117f, 0, 0},
                      MoveCase{"AheadKeyMovesThePointAway", keys({0, 1}), 0.5f, 0, 0, 1, 1.2f * kStartDistance * 0.5f, 0},
                      MoveCase{"RightKeyMovesThePointRight", keys({1, 0}), 0.25f, 0, 0, 1, 0, 1.2f * kStartDistance * 0.25f}),
    [](const ::testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

TEST_F(FreeCameraTest, LooksAtThePointItOrbitsFromEveryWhere) {
  free().set_on(h.world(), true);
  // The drags add up, as nothing is reset between them: the yaw goes through -90, 45, -225 and
  // -276 degrees from the start. The first, empty drag checks the starting pose.
  for (const hm::Vec2 d : {hm::Vec2{0, 0}, hm::Vec2{300, 0}, hm::Vec2{-450, 60}, hm::Vec2{900, -120}, hm::Vec2{170, 200}}) {
    free().update(h.world(), drag(d), 1.0f / 60);
    const hm::ViewPose pose = free().pose();
    expect_near(pose.rotation * hm::kForward, glm::normalize(focus() - pose.position), 1e-4f,
                "after a drag of " + std::to_string(d.x) + ", " + std::to_string(d.y));
    EXPECT_NEAR(glm::length(focus() - pose.position), free().distance(), 1e-3f);
    // Upright: the picture's right lies level.
    EXPECT_NEAR((pose.rotation * hm::kRight).y, 0, 1e-4f);
  }
}

TEST_F(FreeCameraTest, FollowsTheRunnerAsTheWorldSteps) {
  free().set_on(h.world(), true);
  const hm::Vec3 from_runner = free().pose().position - runner->transform.position();
  runner->transform.set_position({-7, 0, 20});
  // No update call here: the world's own step must carry the picture along with the runner.
  h.step();
  expect_near(hm::view_override(h.world()).pose->position - runner->transform.position(), from_runner, 1e-3f,
              "the same place round the runner");
}

TEST_F(FreeCameraTest, ResetForgetsTheWatchersMovesAndGivesThePictureBack) {
  free().set_on(h.world(), true);
  free().update(h.world(), keys({1, 1}), 1);
  // Makes sure that there is an offset to forget; otherwise the last check would pass without
  // reset doing anything.
  ASSERT_GT(glm::length(free().offset()), 1.0f);
  free().reset(h.world());
  EXPECT_FALSE(free().on());
  EXPECT_FALSE(hm::view_override(h.world()).pose);
  // Switching on again must take its place from the run's camera. A kept offset would put the
  // picture more than a unit away from it.
  free().set_on(h.world(), true);
  expect_near(free().pose().position, {4, 6, -2}, 1e-3f, "a new start from the run's camera");
}

}  // namespace
