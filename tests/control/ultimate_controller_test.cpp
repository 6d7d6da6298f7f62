/*
 * Runs the joystick character controller in a small built level and compares its speed, movement,
 * model yaw, messages, jump, camera dummy and turns with worked values. Preferences are written
 * before build(), because the controller chooses its speed and character while starting up; most
 * tests then settle() the player on the ground, set the stick and step the simulation. The stick
 * holds its value until it is set again, and the journal counts messages over the whole test, so
 * expected counts are running totals. Cases that differ only in numbers are rows of parameterised
 * suites, and the aliases give the other tests separate suite names on one shared fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/joystick_level_fixture.hpp"
#include "platform/prefs/preferences.hpp"

namespace {

using JoystickMovement = test::JoystickLevel;
using JoystickJump = test::JoystickLevel;
using JoystickStartUp = test::JoystickLevel;
using CameraStepBack = test::JoystickLevel;
using SmoothTurn = test::JoystickLevel;
using PopupStop = test::JoystickLevel;

// Seconds per simulation step, 0.02, so a speed of 4.5 covers 0.09 units in one step.
constexpr float kDt = test::JoystickLevel::kDt;
// The camera dummy's local z at rest, -4: twenty pulls of 0.1 from here are expected to end at -6.
constexpr float kRestZ = test::JoystickLevel::kRestZ;

// ---------------------------------------------------------------- speed set-up

struct SpeedCase {
  const char* name;
  // Preference keys in the order they are written, which is not the order of precedence; the last
  // two rows of the table depend on that difference.
  std::vector<const char*> keys;
  float speed;
};

// Joins the level fixture with a table row, so a TEST_P body can use both the level's members and
// GetParam(). The other parameterised fixtures below are built the same way.
class SpeedSetUp : public test::JoystickLevel, public ::testing::WithParamInterface<SpeedCase> {};

// Both fields are checked because startSpeed is what BackToStartSpeed() later restores; setting
// only speed would lose the character's own pace after a power-up.
TEST_P(SpeedSetUp, TheFirstMatchingKeySetsSpeedAndStartSpeed) {
  const SpeedCase c = GetParam();
  for (const char* key : c.keys) h.prefs().set_string(key, "x");
  build();
  EXPECT_EQ(controller->speed, c.speed);
  EXPECT_EQ(controller->startSpeed, c.speed);
}

// GoogleTest finds this overload through the row's namespace and prints the name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.name; }

// The last two rows write the lower-ranked key first. With Doogie and then Maze set the speed is
// 4.5, not 6, and Voxelkin's 5.5 beats African's 5, so precedence decides rather than the order of
// writing. The row names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SpeedSetUp,
    ::testing::Values(SpeedCase{"nothing_selected", {}, 4.5f},
                      SpeedCase{"speed_power_up_beats_the_character", {"SS_On", "Instantiate_Doogie"}, 8.0f},
                      SpeedCase{"maze", {"Instantiate_Maze"}, 4.5f},
                      SpeedCase{"soldier", {"Instantiate_Soldier"}, 4.5f},
                      SpeedCase{"doogie", {"Instantiate_Doogie"}, 6.0f},
                      SpeedCase{"devil", {"Instantiate_Devil"}, 6.0f},
                      SpeedCase{"voxelkin", {"Instantiate_Voxelkin"}, 5.5f},
                      SpeedCase{"african", {"Instantiate_African"}, 5.0f},
                      SpeedCase{"maze_row_before_doogie", {"Instantiate_Doogie", "Instantiate_Maze"}, 4.5f},
                      SpeedCase{"voxelkin_row_before_african", {"Instantiate_African", "Instantiate_Voxelkin"}, 5.5f}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// At Doogie's speed a step covers 6 * 0.02 = 0.12 units, and 0.16 once speed is raised to 8. The
// speed is read afresh on the next step, so a change needs no other call, and going back restores
// Doogie's 6 rather than the default 4.5.
TEST_F(JoystickMovement, RunsAtTheCharacterSpeedAndGoesBackToItAfterAPowerUp) {
  h.prefs().set_string("Instantiate_Doogie", "x");
  build();
  settle();
  stick({0, 1});
  h.step(3);
  float z = player->transform.position().z;
  h.step();
  EXPECT_NEAR(player->transform.position().z - z, 6.0f * kDt, 1e-4f);

  controller->speed = 8;  // the speed diamond
  z = player->transform.position().z;
  h.step();
  EXPECT_NEAR(player->transform.position().z - z, 8.0f * kDt, 1e-4f);
  controller->BackToStartSpeed();
  EXPECT_EQ(controller->speed, 6.0f);
}

// ---------------------------------------------------------------- direction and model yaw

struct StickCase {
  const char* name;
  hm::Vec2 stick;
  float yaw;  // model's local yaw, degrees in [0, 360)
};

class StickDirection : public test::JoystickLevel, public ::testing::WithParamInterface<StickCase> {};

// The camera looks along +z (pitched down), so its flattened forward is +z and its right +x.
TEST_P(StickDirection, MovesAlongTheCameraAxesAndTurnsTheModel) {
  const StickCase c = GetParam();
  build();
  settle();
  stick(c.stick);
  h.step();
  const hm::Vec3 before = player->transform.position();
  h.step();
  const hm::Vec3 moved = planar(player->transform.position() - before);
  // The stick vector scales the 4.5 default speed per axis and is not normalised. At (1, -1) the
  // player moves 0.09 along both axes, about 0.127 in all, so full diagonals run faster than
  // straight lines.
  EXPECT_NEAR(moved.x, c.stick.x * 4.5f * kDt, 1e-4f);
  EXPECT_NEAR(moved.z, c.stick.y * 4.5f * kDt, 1e-4f);
  EXPECT_NEAR(model_yaw(), c.yaw, 1e-3f);
}

void PrintTo(const StickCase& c, std::ostream* out) { *out << c.name; }

// The yaw is not simply the stick's heading. Up-left (-0.5, 0.5) gives 315 and back-right (0.5,
// -0.5) gives 135, as the heading would, but a slight pull such as (0.5, -0.1) still counts as
// forwards and gives 45, and a full back diagonal turns the model to the side, 90 or 270.
INSTANTIATE_TEST_SUITE_P(Table, StickDirection,
                         ::testing::Values(StickCase{"up", {0, 1}, 0}, StickCase{"right", {1, 0}, 90},
                                           StickCase{"up_left", {-0.5f, 0.5f}, 315},
                                           StickCase{"edge_of_forwards", {0.5f, -0.1f}, 45},
                                           StickCase{"straight_back_faces_the_camera", {0, -1}, 180},
                                           StickCase{"back_right", {0.5f, -0.5f}, 135},
                                           StickCase{"back_full_right", {1, -1}, 90},
                                           StickCase{"back_full_left", {-1, -1}, 270}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// ---------------------------------------------------------------- run and stop steps

TEST_F(JoystickMovement, RunGoesOutOnEveryGroundedStepAndStopOncePerStop) {
  build();
  settle();
  stick({0, 1});
  h.step(10);
  EXPECT_EQ(journal->count("Move_Run"), 10);
  EXPECT_EQ(journal->count("Move_Stop"), 0);
  EXPECT_TRUE(footsteps_playing());

  stick({0, 0});
  h.step(10);
  EXPECT_EQ(journal->count("Move_Stop"), 1);
  EXPECT_EQ(journal->received.back(), "Move_Stop");
  EXPECT_FALSE(controller->moveForward);
  EXPECT_TRUE(controller->stopStopFunction);
  EXPECT_FALSE(source->is_playing());

  stick({0.3f, 0});
  h.step();
  EXPECT_EQ(journal->count("Move_Run"), 11);
  EXPECT_FALSE(controller->stopStopFunction);
  stick({0, 0});
  h.step(3);
  EXPECT_EQ(journal->count("Move_Stop"), 2) << "a new stop after a new run sends it again";
}

// Only the footstep loop is suppressed for this character; the run messages still go out on all
// five steps.
TEST_F(JoystickMovement, TheDevilRunsSilently) {
  h.prefs().set_string("Instantiate_Devil", "x");
  build();
  settle();
  EXPECT_TRUE(controller->isDevilCS);
  stick({0, 1});
  h.step(5);
  EXPECT_EQ(journal->count("Move_Run"), 5);
  EXPECT_FALSE(source->is_playing());
}

TEST_F(JoystickMovement, ReleasingInTheAirStopsOnTheFirstStepThatStartsGrounded) {
  build({.player_height_above_floor = 2});
  stick({0.5f, 0.5f});
  h.step();
  ASSERT_FALSE(mover->is_grounded());
  EXPECT_NEAR(model_yaw(), 45, 1e-3f);
  EXPECT_EQ(journal->count("Move_Run"), 0) << "no run message in the air";

  stick({0, 0});
  // Taken before any step with the stick released, so the check after landing shows that sideways
  // movement ends at once in the air instead of drifting on.
  const hm::Vec3 released_at = player->transform.position();
  int steps = 0;
  // The step that lands the player still began in the air, so the loop body expects no stop
  // message even then; the message comes with the next step. The step limit ends the test if the
  // player never lands.
  while (!mover->is_grounded()) {
    h.step();
    ASSERT_LT(++steps, 200);
    EXPECT_EQ(journal->count("Move_Stop"), 0);
    EXPECT_TRUE(controller->moveForward);
    EXPECT_NEAR(model_yaw(), 0, 1e-3f) << "the model faces straight ahead";
  }
  EXPECT_NEAR(glm::length(planar(player->transform.position() - released_at)), 0, 1e-5f);
  h.step();
  EXPECT_EQ(journal->count("Move_Stop"), 1);
  h.step(5);
  EXPECT_EQ(journal->count("Move_Stop"), 1);
  EXPECT_FALSE(controller->moveForward);
}

// ---------------------------------------------------------------- jump

TEST_F(JoystickJump, PressedInTheAirPlaysTheSoundButNeitherLiftsNorAnimates) {
  build({.player_height_above_floor = 2});
  h.step(2);
  ASSERT_FALSE(mover->is_grounded());
  // The velocity is compared right after the call, before another step can add gravity to it, so
  // an exact match is possible.
  const float falling = controller->velocity.y;
  controller->MoveJump();
  EXPECT_EQ(one_shots("jump_joy"), 1);
  EXPECT_EQ(controller->velocity.y, falling);
  EXPECT_EQ(journal->count("Move_Jump"), 0);
  const float y = player->transform.position().y;
  h.step();
  EXPECT_LT(player->transform.position().y, y);
}

TEST_F(JoystickJump, AGroundedJumpReallyLiftsUnderOurGravity) {
  build();
  settle();
  stick({0, 1});
  h.step(3);
  // The loop has to be playing here, or finding it silent after the jump would prove nothing.
  ASSERT_TRUE(footsteps_playing());
  controller->MoveJump();
  EXPECT_FALSE(source->is_playing()) << "the footstep loop stops for the jump";
  EXPECT_EQ(one_shots("jump_joy"), 1);
  EXPECT_EQ(journal->count("Move_Jump"), 1);
  EXPECT_EQ(controller->velocity.y, controller->jumpSpeed);

  const float g = hm::physics(h.world()).gravity.y;
  const float ground = player->transform.position().y;
  h.step();
  // Gravity enters twice: g * kDt is added to the carried velocity, and a whole g is added again
  // for this step's movement. With g negative, the player rises only while the carried velocity
  // exceeds its size, so lowering jumpSpeed near that value takes away the lift altogether.
  EXPECT_NEAR(controller->movement2.y, (controller->jumpSpeed + g * kDt + g) * kDt, 1e-5f);
  EXPECT_GT(player->transform.position().y, ground);
  float peak = ground;
  int steps = 0;
  // The peak is sampled before each step, starting from the position after the first lift, and the
  // loop ends on the step that touches down.
  while (!mover->is_grounded()) {
    peak = std::max(peak, player->transform.position().y);
    h.step();
    ASSERT_LT(++steps, 300);
  }
  EXPECT_GT(peak - ground, 0.8f);
  EXPECT_NEAR(player->transform.position().y, ground, 0.05f);
  EXPECT_EQ(controller->velocity, hm::Vec3(0, 0, 0)) << "landing clears the carried velocity";
}

// ---------------------------------------------------------------- camera dummy step-back

struct StepBackCase {
  // One row holds the state before a single step, stick, dummy depth and flag, followed by the
  // depth and flag expected after it.
  const char* name;
  hm::Vec2 stick;
  float dummy_z;
  bool stepped_back;
  float expected_z;
  bool expected_stepped_back;
};

class StepBackStep : public test::JoystickLevel, public ::testing::WithParamInterface<StepBackCase> {};

TEST_P(StepBackStep, OneStepMovesTheDummyAsTheStickAndStateSay) {
  const StepBackCase c = GetParam();
  build();
  settle();
  ASSERT_EQ(controller->cameraDummyZpos, kRestZ);
  // Depth and flag are written after settling and followed by exactly one step, so the result
  // shows that step alone.
  dummy->transform.local_position.z = c.dummy_z;
  controller->cameraStepBack = c.stepped_back;
  stick(c.stick);
  h.step();
  EXPECT_NEAR(dummy->transform.local_position.z, c.expected_z, 1e-5f);
  EXPECT_EQ(controller->cameraStepBack, c.expected_stepped_back);
}

void PrintTo(const StepBackCase& c, std::ostream* out) { *out << c.name; }

// 5 units per second at 0.02 s per step: 0.1 per step.
INSTANTIATE_TEST_SUITE_P(
    Table, StepBackStep,
    ::testing::Values(StepBackCase{"pull_advances", {0, -1}, -4, false, -4.1f, false},
                      StepBackCase{"pull_at_threshold_advances", {0, -0.25f}, -4, false, -4.1f, false},
                      StepBackCase{"light_pull_holds", {0, -0.2f}, -5, false, -5, false},
                      StepBackCase{"pull_lands_exactly", {0, -1}, -9.95f, false, -10, true},
                      StepBackCase{"pull_after_completion_holds", {0, -1}, -10, true, -10, true},
                      StepBackCase{"forward_keeps_a_partial_step_back", {0, 1}, -5, false, -5, false},
                      StepBackCase{"forward_returns", {0, 1}, -10, true, -9.9f, true},
                      StepBackCase{"sideways_returns", {1, 0}, -10, true, -9.9f, true},
                      StepBackCase{"return_lands_exactly_at_rest", {0, 1}, -4.05f, true, kRestZ, false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// From -4 to -10 is 6 units at 0.1 per step, hence about 60 steps each way; the margin of one
// allows for rounding in the repeated additions. The end depths themselves are compared exactly,
// since the clamp assigns them.
TEST_F(CameraStepBack, PullingBackReachesMinusTenAndForwardBringsItExactlyHome) {
  build();
  settle();
  stick({0, -1});
  int steps = 0;
  while (!controller->cameraStepBack) {
    h.step();
    ASSERT_LT(++steps, 200);
  }
  EXPECT_EQ(dummy->transform.local_position.z, -10.0f);
  EXPECT_NEAR(steps, 60, 1);

  stick({0, 1});
  steps = 0;
  while (controller->cameraStepBack) {
    h.step();
    ASSERT_LT(++steps, 200);
  }
  EXPECT_EQ(dummy->transform.local_position.z, kRestZ);
  EXPECT_NEAR(steps, 60, 1);
}

// Twenty steps take the dummy from -4 to -6. The flag is still off, so pushing forward for ten
// steps must not move it at all, and five more pulls go on from there to -6.5 instead of starting
// again at the rest depth.
TEST_F(CameraStepBack, AnInterruptedPullContinuesFromWhereItStopped) {
  build();
  settle();
  stick({0, -1});
  h.step(20);
  const float partial = dummy->transform.local_position.z;
  EXPECT_NEAR(partial, -6, 1e-4f);
  stick({0, 1});
  h.step(10);
  EXPECT_EQ(dummy->transform.local_position.z, partial);
  stick({0, -1});
  h.step(5);
  EXPECT_NEAR(dummy->transform.local_position.z, -6.5f, 1e-4f);
}

// ---------------------------------------------------------------- 180-degree turns

TEST_F(SmoothTurn, CompletedTurnsAlternateAroundAndBackAndTheStickFollowsTheView) {
  build();
  settle();
  controller->Turn180degreeButtonIE();
  h.step(10);
  controller->Turn180degreeButtonIE();  // a press during the turn changes nothing
  // Starts at 10 to include the steps already made. At 8 degrees a step, 180 needs 22.5 steps and
  // so 23, the last one covering only the remaining 4 degrees; a press that restarted or reversed
  // the turn would change this count.
  int steps = 10;
  while (controller->isTurning) {
    h.step();
    ASSERT_LT(++steps, 100);
  }
  EXPECT_EQ(steps, 23) << "8 degrees per step";
  EXPECT_TRUE(controller->turned);
  EXPECT_NEAR(turner->transform.local_euler_angles().y, 180, 1e-3f);
  const hm::Vec3 view = camera->transform.local_euler_angles();
  EXPECT_NEAR(view.x, 15, 1e-3f) << "the camera keeps its pitch";
  EXPECT_NEAR(view.y, 180, 1e-3f);

  stick({0, 1});
  h.step();
  const float z = player->transform.position().z;
  h.step();
  EXPECT_NEAR(player->transform.position().z - z, -4.5f * kDt, 1e-4f) << "up runs in the new view direction";
  settle();

  // The same call now turns the other way, back to 0, because turned was set by the first turn; it
  // takes the same 23 steps.
  controller->Turn180degreeButtonIE();
  steps = 0;
  while (controller->isTurning) {
    h.step();
    ASSERT_LT(++steps, 100);
  }
  EXPECT_EQ(steps, 23);
  EXPECT_FALSE(controller->turned);
  EXPECT_NEAR(turner->transform.local_euler_angles().y, 0, 1e-3f);
  EXPECT_NEAR(camera->transform.local_euler_angles().y, 0, 1e-3f);
}

struct FlipCase {
  const char* name;
  float stick_y;
  bool flips;
};

class InstantFlip : public test::JoystickLevel, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(InstantFlip, TurnsPlayerAndCameraOnlyWhenPulledWellBack) {
  const FlipCase c = GetParam();
  build();
  settle();
  stick({0, c.stick_y});
  h.step();
  controller->Turn180degree();
  EXPECT_EQ(controller->enable180degree, c.flips);
  EXPECT_NEAR(turner->transform.euler_angles().y, c.flips ? 180 : 0, 1e-3f);
  EXPECT_NEAR(camera->transform.euler_angles().y, c.flips ? 180 : 0, 1e-3f);
}

void PrintTo(const FlipCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, InstantFlip,
                         ::testing::Values(FlipCase{"full_pull", -1, true}, FlipCase{"just_past", -0.7f, true},
                                           FlipCase{"at_the_limit", -0.6f, false}, FlipCase{"released", 0, false}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// enable180degree stays set after the first flip and blocks the second. Without that, another call
// with the stick still held back would rotate the view by 180 degrees again, and both angles would
// be back near 0.
TEST_F(SmoothTurn, TheInstantFlipWorksOncePerLevel) {
  build();
  settle();
  stick({0, -1});
  h.step();
  controller->Turn180degree();
  h.step();
  controller->Turn180degree();
  EXPECT_TRUE(controller->enable180degree);
  EXPECT_NEAR(turner->transform.euler_angles().y, 180, 1e-3f);
  EXPECT_NEAR(camera->transform.euler_angles().y, 180, 1e-3f);
}

// ---------------------------------------------------------------- popup stop

TEST_F(PopupStop, SuspendsRunningButTheCharacterStillFalls) {
  build({.player_height_above_floor = 2});
  controller->StopMoveBecausePopup();
  stick({1, 1});
  const hm::Vec3 start = player->transform.position();
  int steps = 0;
  float y = start.y;
  while (!mover->is_grounded()) {
    h.step();
    ASSERT_LT(++steps, 200);
    EXPECT_LT(player->transform.position().y, y);
    y = player->transform.position().y;
  }
  h.step(5);
  EXPECT_NEAR(glm::length(planar(player->transform.position() - start)), 0, 1e-5f);
  EXPECT_NEAR(model_yaw(), 0, 1e-3f);
  EXPECT_EQ(dummy->transform.local_position.z, kRestZ);
  EXPECT_EQ(journal->count("Move_Run"), 0);
  EXPECT_TRUE(footsteps_playing()) << "the footstep loop still starts on the ground";

  // The stick has not been released, so running resumes on the very next step. At (1, 1) and speed
  // 4.5 that step covers about 0.127 units, well over the 0.05 asked for.
  controller->StartMoveBecausePopup();
  const hm::Vec3 resumed = player->transform.position();
  h.step();
  EXPECT_EQ(journal->count("Move_Run"), 1);
  EXPECT_GT(glm::length(planar(player->transform.position() - resumed)), 0.05f);
}

// ---------------------------------------------------------------- start-up

TEST_F(JoystickStartUp, WithoutAMainCameraItLogsTheErrorAndStopsStartingUp) {
  h.prefs().set_string("Instantiate_Devil", "x");
  build({.main_camera = false});
  int errors = 0;
  // Counts matching lines instead of stopping at the first, so a message logged twice also fails;
  // level and text must both match exactly.
  for (const auto& line : hm::log::lines()) {
    if (line.level == hm::log::Level::Error &&
        line.text ==
            "Camera needs to be tagged as 'MainCamera' in order for the character controller to work correctly. "
            "Please assign the player's camera as the main camera.") {
      ++errors;
    }
  }
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(controller->moveForward);
  EXPECT_TRUE(controller->character) << "the mover is looked up before the camera check";
  EXPECT_EQ(controller->speed, 4.5f) << "no speed set-up";
  EXPECT_FALSE(controller->mainCamera);
  EXPECT_EQ(controller->cameraDummyZpos, 0.0f);
  EXPECT_FALSE(controller->isDevilCS);

  // Without a view to steer by the controller leaves the character alone.
  stick({0, 1});
  const hm::Vec3 start = player->transform.position();
  // Ten steps with the stick held forward must leave the position exactly equal on all axes and
  // send no messages at all.
  h.step(10);
  EXPECT_EQ(player->transform.position(), start);
  EXPECT_TRUE(journal->received.empty());
}

// Checked straight after build() without settling, so the instance, the rest depth and the camera
// have to be set by start-up itself. The comparisons use raw pointers, so they test for the same
// object and not an equal one.
TEST_F(JoystickStartUp, TheControllerIsTheInstanceAndRestsTheDummyWhereItStands) {
  build();
  EXPECT_EQ(game::UltimateController::Instance.get().get(), controller);
  EXPECT_EQ(controller->cameraDummyZpos, kRestZ);
  EXPECT_EQ(controller->mainCamera.get(), camera);
}

}  // namespace
