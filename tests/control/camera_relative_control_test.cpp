#include <gtest/gtest.h>

#include <string>

#include "control/camera_relative_control.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "support/solid_box.hpp"
#include "platform/physics/physics_world.hpp"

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

  void build(bool joystick_mode, bool with_spawn = true, bool spawn_active = true) {
    hm::reset_process_state();
    if (joystick_mode) h.prefs().set_string("Controls_Joystick", "cojo");
    h.frame_delta = 0.02f;
    h.load(2, "level1", [&](hm::World& w) {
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

struct StartCase {
  const char* name;
  bool joystick_mode;
  bool with_spawn;
  bool spawn_active;
  hm::Vec3 starts_at;
};

class FirstFrame : public SwipeControllerSetUp, public ::testing::WithParamInterface<StartCase> {};

TEST_P(FirstFrame, EnablesGesturesAndPlacesASwipeModeCharacterOnTheActiveSpawn) {
  const StartCase c = GetParam();
  build(c.joystick_mode, c.with_spawn, c.spawn_active);
  EXPECT_EQ(control->isJoystickControl, c.joystick_mode);
  EXPECT_TRUE(control->isMovementEnabled);
  EXPECT_FALSE(control->moveForward) << "the character stands still until the first swipe";
  EXPECT_EQ(control->character.get() != nullptr, !c.joystick_mode) << "the mover is looked up in swipe mode only";
  EXPECT_NEAR(glm::length(player->transform.position() - c.starts_at), 0, 1e-5f);
}

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Table, FirstFrame,
    ::testing::Values(StartCase{"swipe_with_spawn", false, true, true, {-2, 1, 7}},
                      StartCase{"swipe_without_spawn", false, false, false, {0, 1, 0}},
                      StartCase{"swipe_with_inactive_spawn", false, true, false, {0, 1, 0}},
                      StartCase{"joystick_ignores_the_spawn", true, true, true, {0, 1, 0}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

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
  for (int i = 0; i < 40 && control->moveForward; ++i) mover->move({0.1f, 0, 0});
  EXPECT_FALSE(control->moveForward) << "running into the StopMovement wall stops it";
}

}  // namespace
