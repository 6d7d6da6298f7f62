/*
 * Drives a character control through a headless game in fixed 0.02 s frames and checks where the
 * player stands, which way it faces and whether it runs. Each fixture's build() resets process
 * state, loads a small level of boxes and steps one frame, so a test begins after the control's
 * first frame; the object pointers are null until then. One fixture covers the start-up choices
 * and the tags of touched colliders. The other feeds touches to a swipe detector and watches the
 * control turn, run, stop, jump and fall.
 */
#include <gtest/gtest.h>

#include <string>

#include "control/camera_relative_control.hpp"
#include "flow/inst_character.hpp"
#include "control/swipe_manager.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "support/solid_box.hpp"
#include "platform/physics/physics_world.hpp"
#include "progress/end_timer2.hpp"

namespace {

// A player on a floor, a wall to its right, and a spawn point elsewhere.
class SwipeControllerSetUp : public ::testing::Test {
protected:
  hm::Harness h;
  hm::Object* player = nullptr;
  hm::Object* floor = nullptr;
  hm::Object* wall = nullptr;
  hm::Object* spawn = nullptr;
  hm::CharacterMover* mover = nullptr;
  game::CameraRelativeControl* control = nullptr;

  // The joystick preference is written after the reset and before the load, so it is in place when
  // the control runs its first frame. Without joystick_mode nothing is written and the control
  // comes up in swipe mode.
  void build(bool joystick_mode, bool with_spawn = true, bool spawn_active = true) {
    hm::reset_process_state();
    if (joystick_mode) h.prefs().set_string("Controls_Joystick", "cojo");
    h.frame_delta = 0.02f;
    h.load(2, "level1", [&](hm::World& w) {
      // Centre y -0.5 and height 1 put the floor's top at y 0; the wall's near face is at x 2.5.
      floor = &test::solid_box(w, "Floor", {0, -0.5f, 0}, {100, 1, 100});
      wall = &test::solid_box(w, "Wall", {3, 2, 0}, {1, 4, 10});
      if (with_spawn) {
        spawn = &w.create("PlayerSpawn");
        spawn->transform.local_position = {-2, 1, 7};
        spawn->set_active(spawn_active);
      }
      player = &w.create("Player");
      player->transform.local_position = {0, 1, 0};
      mover = &player->add<hm::CharacterMover>();
      mover->radius = 0.4f;
      mover->height = 2.0f;
      control = &player->add<game::CameraRelativeControl>();
    });
    h.step();
  }
};

// One row of the start-up table; spawn_active has no effect when with_spawn is false, since no
// spawn object is created.
struct StartCase {
  const char* name;
  bool joystick_mode;
  bool with_spawn;
  bool spawn_active;
  hm::Vec3 starts_at;
};

class FirstFrame : public SwipeControllerSetUp, public ::testing::WithParamInterface<StartCase> {};

// The player is created at {0, 1, 0}, so that expected start means it was left alone, while {-2,
// 1, 7} means it was put on the spawn point.
TEST_P(FirstFrame, EnablesGesturesAndPlacesASwipeModeCharacterOnTheActiveSpawn) {
  const StartCase c = GetParam();
  build(c.joystick_mode, c.with_spawn, c.spawn_active);
  EXPECT_EQ(control->isJoystickControl, c.joystick_mode);
  EXPECT_TRUE(control->isMovementEnabled);
  EXPECT_FALSE(control->moveForward) << "the character stands still until the first swipe";
  EXPECT_EQ(control->character.get() != nullptr, !c.joystick_mode) << "the mover is looked up in swipe mode only";
  const hm::Vec3 at = player->transform.position();
  // x and z are compared apart from y, because the first frame's gravity may change the height but
  // must not shift the player sideways.
  EXPECT_NEAR(glm::length(hm::Vec2{at.x, at.z} - hm::Vec2{c.starts_at.x, c.starts_at.z}), 0, 1e-5f);
  EXPECT_NEAR(at.y, c.starts_at.y, 0.03f) << "at most settled onto the floor by the first frame's gravity";
}

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

// The row's name becomes the test's suffix, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstFrame,
    ::testing::Values(StartCase{"swipe_with_spawn", false, true, true, {-2, 1, 7}},
                      StartCase{"swipe_without_spawn", false, false, false, {0, 1, 0}},
                      StartCase{"swipe_with_inactive_spawn", false, true, false, {0, 1, 0}},
                      StartCase{"joystick_ignores_the_spawn", true, true, true, {0, 1, 0}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Moves the mover by hand instead of stepping frames: the contacts of a move must have reached the
// control by the time move() returns.
TEST_F(SwipeControllerSetUp, ContactsFollowTheTagsOfWhatTheMoverTouches) {
  build(true);
  floor->tag = "sidewalk";
  mover->move({0, -0.1f, 0});
  EXPECT_TRUE(control->sidewalkSound);
  floor->tag = "";
  mover->move({0, -0.1f, 0});
  EXPECT_FALSE(control->sidewalkSound) << "any other collider switches the sidewalk sound off";

  floor->tag = "sidewalk";
  wall->tag = "StopMovement";
  control->moveForward = true;
  mover->move({0, -0.1f, 0});
  EXPECT_TRUE(control->moveForward) << "the floor does not stop the run";
  // From x 0 the capsule of radius 0.4 meets the wall's face at x 2.5 after about 2.1 units, some
  // 21 moves of 0.1; the limit of 40 ends the loop if the flag is never cleared.
  for (int i = 0; i < 40 && control->moveForward; ++i) mover->move({0.1f, 0, 0});
  EXPECT_FALSE(control->moveForward) << "running into the StopMovement wall stops it";
}

// Swipe mode in a small walled room: floor top at y 0, "StopMovement" walls whose inner faces
// are 5 units from the centre, the runner standing in the middle facing +z. One physics step
// and one frame step per frame.
class SwipeRunner : public ::testing::Test {
protected:
  static constexpr float kDt = 0.02f;
  static constexpr float kStandY = 1.0f;
  static constexpr float kAtWall = 5.0f - 0.4f;  // inner face minus the capsule's radius

  hm::Harness h;
  hm::Object* player = nullptr;
  hm::CharacterMover* mover = nullptr;
  game::CameraRelativeControl* control = nullptr;
  game::SwipeManager* detector = nullptr;
  game::EndTimer2* exit = nullptr;

  // Writes down the movement messages that reach the model below the player.
  class Journal : public hm::Component {
  public:
    int stops = 0;
    // The journal's object is a child of the player, so a "Move_Stop" passed down from the player
    // is counted here.
    Journal() { handle("Move_Stop", [this] { ++stops; }); }
  };
  Journal* journal = nullptr;

  // No joystick preference is written, so the control runs in swipe mode. Each call loads the
  // level again and resets the pointers, so a test can build several times, each with a journal
  // counting from 0.
  void build(hm::Vec3 start = {0, kStandY, 0}) {
    hm::reset_process_state();
    h.frame_delta = kDt;
    h.load(2, "level1", [&](hm::World& w) {
      test::solid_box(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
      // Walls 1 thick and centred 5.5 out have inner faces at 5 and outer faces at 6; a length of
      // 12 also reaches 6 each way, so the corners have no gap.
      for (const auto& [name, centre, size] :
           {std::tuple{"North", hm::Vec3{0, 2, 5.5f}, hm::Vec3{12, 4, 1}},
            std::tuple{"South", hm::Vec3{0, 2, -5.5f}, hm::Vec3{12, 4, 1}},
            std::tuple{"East", hm::Vec3{5.5f, 2, 0}, hm::Vec3{1, 4, 12}},
            std::tuple{"West", hm::Vec3{-5.5f, 2, 0}, hm::Vec3{1, 4, 12}}}) {
        test::solid_box(w, name, centre, size).tag = "StopMovement";
      }
      detector = &w.create("Swipe").add<game::SwipeManager>();
      exit = &w.create("Exit").add<game::EndTimer2>();
      player = &w.create("Player");
      player->transform.local_position = start;
      mover = &player->add<hm::CharacterMover>();
      mover->radius = 0.4f;
      mover->height = 2.0f;
      control = &player->add<game::CameraRelativeControl>();
      control->SwipeManagerScript = detector;
      control->EndTimer2Script = exit;
      journal = &w.create("Model", player).add<Journal>();
    });
    h.step();
  }

  hm::Vec3 position() const { return player->transform.position(); }
  hm::Vec3 facing() const { return player->transform.forward(); }

  // A finger's 300-pixel travel in `direction` (y up), lifted on the last frame stepped.
  void swipe(hm::Vec2 direction) {
    const hm::Vec2 from{640, 360};
    h.touch_begin(0, from);
    // The touch gets a frame of its own; the travel and the lift share the next one. A swipe thus
    // takes two frames, and the control has answered it when this returns.
    h.step();
    h.touch_move(0, from + direction * 300.0f);
    h.touch_end(0);
    h.step();
  }
  void tap() {
    h.touch_begin(0, {640, 360});
    h.step();
    h.touch_end(0);
    h.step();
  }
  // Steps until the run stops, at most `frames` frames; true when it stopped.
  bool run_until_stopped(int frames = 200) {
    // The frame limit keeps a run that never stops from hanging the test; the caller gets false
    // instead.
    return h.step_until([&] { return !control->moveForward; }, frames);
  }
};

void expect_near(hm::Vec3 actual, hm::Vec3 expected, float tolerance, const char* what) {
  EXPECT_NEAR(glm::length(actual - expected), 0, tolerance)
      << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Swipes turn relative to the current facing, not to the world: the run goes to +z, right to +x,
// down to -x, and left from there to -z. The third leg ends by a swipe in mid-run, the others at a
// wall.
TEST_F(SwipeRunner, TurnsOnSwipesRunsOnAndStopsAtTheWalls) {
  build();
  h.step(20);
  expect_near(position(), {0, kStandY, 0}, 0.02f, "stands still until the first swipe");

  swipe({0, 1});
  EXPECT_TRUE(control->moveForward);
  expect_near(facing(), {0, 0, 1}, 1e-4f, "a swipe up runs on without turning");
  ASSERT_TRUE(run_until_stopped()) << "the north wall stops the run";
  EXPECT_NEAR(position().z, kAtWall, 0.1f);
  EXPECT_NEAR(position().x, 0, 0.02f);
  const hm::Vec3 at_wall = position();
  h.step(10);
  expect_near(position(), at_wall, 0.02f, "stopped at the wall");

  swipe({1, 0});
  expect_near(facing(), {1, 0, 0}, 1e-4f, "a swipe right turns a quarter clockwise seen from above");
  ASSERT_TRUE(run_until_stopped());
  EXPECT_NEAR(position().x, kAtWall, 0.1f);
  // This run starts right beside the north wall, also tagged "StopMovement", and must still reach
  // the east wall without drifting in z.
  EXPECT_NEAR(position().z, at_wall.z, 0.02f);

  swipe({0, -1});
  expect_near(facing(), {-1, 0, 0}, 1e-4f, "a swipe down turns around");
  h.step(20);
  EXPECT_TRUE(control->moveForward);
  EXPECT_LT(position().x, kAtWall - 1.0f) << "and runs on the other way";

  swipe({-1, 0});
  expect_near(facing(), {0, 0, -1}, 1e-4f, "a swipe left turns a quarter anticlockwise");
  ASSERT_TRUE(run_until_stopped(300));
  EXPECT_NEAR(position().z, -kAtWall, 0.1f);
  EXPECT_NEAR(position().y, kStandY, 0.05f) << "gravity keeps the runner on the floor";
}

TEST_F(SwipeRunner, RunsAtItsSpeedAlongItsFacing) {
  // From z -4 the capsule has 8.6 units to go before the north wall stops it, well over the 3
  // units measured below.
  build({0, kStandY, -4});
  control->speed = 6.0f;
  swipe({0, 1});
  // Taken after the swipe, so that the measured frames are full running frames: 25 of 0.02 s at
  // speed 6 give 3 units, or 0.12 a frame.
  const hm::Vec3 before = position();
  h.step(25);
  EXPECT_NEAR(position().z - before.z, 6.0f * 25 * kDt, 0.05f);
  EXPECT_NEAR(control->movement2.z, 6.0f * kDt, 1e-4f) << "the frame's displacement is kept";
}

TEST_F(SwipeRunner, ATapStopsTheRunUntilTheNextSwipe) {
  build({0, kStandY, -4});
  swipe({0, 1});
  h.step(10);
  tap();
  EXPECT_FALSE(control->moveForward);
  const hm::Vec3 stopped = position();
  h.step(30);
  expect_near(position(), stopped, 0.02f, "a tapped runner stays stopped");
  EXPECT_TRUE(detector->itsTap);

  // A diagonal swipe is no swipe: still stopped.
  h.touch_begin(0, {100, 100});
  h.step();
  // The finger travels 300 pixels along both axes, so neither direction leads.
  h.touch_move(0, {400, 400});
  h.touch_end(0);
  h.step(10);
  EXPECT_FALSE(control->moveForward);

  swipe({0, 1});
  h.step(5);
  EXPECT_TRUE(control->moveForward);
  EXPECT_GT(position().z, stopped.z + 0.3f);
}

TEST_F(SwipeRunner, TheEndOfTheLevelStopsTheRunAndIgnoresGesturesButNotGravity) {
  build({0, 3, -4});  // in the air
  control->moveForward = true;
  exit->EndOfLevel = true;
  h.step(60);
  EXPECT_FALSE(control->moveForward);
  EXPECT_NEAR(position().y, kStandY, 0.05f) << "it still falls to the floor";
  EXPECT_NEAR(position().z, -4, 0.02f) << "without running";
  swipe({1, 0});
  h.step(10);
  EXPECT_FALSE(control->moveForward);
  expect_near(facing(), {0, 0, 1}, 1e-4f, "gestures are ignored");
}

TEST_F(SwipeRunner, AJumpLiftsTheRunnerAndGesturesWaitUntilItLands) {
  build({0, kStandY, -4});
  swipe({0, 1});
  // JumpJS() does nothing in the air, so the runner must be grounded before the take-off can be
  // checked.
  ASSERT_TRUE(mover->is_grounded());
  control->JumpJS();
  EXPECT_FALSE(control->isMovementEnabled);
  EXPECT_FLOAT_EQ(control->velocity.y, control->jumpSpeed);
  EXPECT_NEAR(control->velocity.z, control->speed, 0.05f) << "the take-off keeps the run's velocity";
  h.step(5);
  EXPECT_GT(position().y, kStandY + 0.1f);
  ASSERT_FALSE(mover->is_grounded());

  const hm::Vec3 velocity = control->velocity;
  control->JumpJS();
  EXPECT_EQ(control->velocity, velocity) << "no jump in the air";

  swipe({1, 0});
  expect_near(facing(), {0, 0, 1}, 1e-4f, "a swipe in the air is ignored");
  EXPECT_TRUE(control->moveForward) << "the run goes on while airborne";

  // Landing must both give gestures back and clear the take-off velocity; the limit of 200 frames
  // is 4 s.
  ASSERT_TRUE(h.step_until([&] { return mover->is_grounded(); }, 200));
  EXPECT_TRUE(control->isMovementEnabled);
  EXPECT_EQ(control->velocity, (hm::Vec3{0, 0, 0}));
  swipe({1, 0});
  expect_near(facing(), {1, 0, 0}, 1e-4f, "landed: gestures apply again");
}

TEST_F(SwipeRunner, GesturesHeldOffByAnotherComponentOnTheGroundReturnAfterOneFrame) {
  build({0, kStandY, -4});
  h.touch_begin(0, {640, 360});
  h.step();
  // The touch is spelled out instead of calling swipe(), because the flag has to be cleared
  // between the finger's landing and its lift.
  control->isMovementEnabled = false;  // a ghost encounter, say
  h.touch_move(0, {940, 360});
  h.touch_end(0);
  h.step();
  expect_near(facing(), {0, 0, 1}, 1e-4f, "the swipe of that frame is ignored");
  // One step both drops the swipe and sets the flag again, so the control must look at gestures
  // before it re-enables them.
  EXPECT_TRUE(control->isMovementEnabled) << "a grounded frame enables gestures again";
}

TEST_F(SwipeRunner, MoveStopStopsAGroundedRunAndTellsTheModelUnlessTheDevilRuns) {
  for (const bool devil : {false, true}) {
    SCOPED_TRACE(devil ? "devil" : "other character");
    build({0, kStandY, -4});
    // Set after build(), whose reset of process state could otherwise undo it.
    game::instCharacter::isDevil = devil;  // as the level's character set-up leaves it
    swipe({0, 1});
    control->MoveStop();
    EXPECT_FALSE(control->moveForward);
    EXPECT_EQ(journal->stops, devil ? 0 : 1);
  }

  build({0, 3, -4});
  control->moveForward = true;
  // One frame from a start 2 units above standing height leaves the mover airborne, so MoveStop()
  // must touch neither the run nor the journal.
  h.step();
  control->MoveStop();
  EXPECT_TRUE(control->moveForward) << "in the air MoveStop does nothing";
  EXPECT_EQ(journal->stops, 0);
}

TEST_F(SwipeRunner, WithoutADetectorTheRunnerStillFallsAndKeepsItsRun) {
  build({0, 3, -4});
  control->SwipeManagerScript = hm::Ref<game::SwipeManager>();
  control->moveForward = true;
  h.step(60);
  EXPECT_NEAR(position().y, kStandY, 0.05f);
  // Past -3 means the runner covered more than a unit from its start at z -4.
  EXPECT_GT(position().z, -3.0f);
}

}  // namespace
