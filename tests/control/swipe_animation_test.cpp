// The swipe-mode and menu animation: `animations` on a character model shows what the swipe
// controller does, and keeps the menu's display characters idle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/animations.hpp"
#include "control/camera_relative_control.hpp"
#include "control/character_clips.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/character_mover.hpp"
#include "support/solid_box.hpp"

namespace {

// The harness takes a scene's index and name together. The animation gets its LevelName from the
// loaded scene, so these two constants decide whether it behaves as in a level or as in the menu.
struct Scene {
  int index;
  const char* name;
};
constexpr Scene kMenu{0, "menu"};
constexpr Scene kLevel{2, "level1"};

// A floor 20 units long in z with the swipe-mode player on it, facing +z:
//   Player (CharacterMover, CameraRelativeControl)
//     Model (Animator with the character clips, animations, the humanoid's parts)
class SwipeAnimation : public ::testing::Test {
protected:
  hm::Harness h;
  // These are null until build() runs and then point at objects of the scene it loads, so a test
  // has to call build() before using any of them.
  hm::Object* player = nullptr;
  game::CameraRelativeControl* control = nullptr;
  hm::CharacterMover* mover = nullptr;
  hm::Animator* animator = nullptr;
  game::animations* animation = nullptr;

  void SetUp() override { hm::reset_process_state(); }

  void build(Scene scene, bool joystick = false, float height_above_floor = 0, bool with_controller = true) {
    h.frame_delta = 0.02f;
    // Written before the load, because the control mode is read on the first frame, which build()
    // itself steps.
    if (joystick) h.prefs().set_string("Controls_Joystick", "cojo");
    h.load(scene.index, scene.name, [&](hm::World& w) {
      test::solid_box(w, "Floor", {0, -0.5f, 5}, {4, 1, 20});
      hm::Object& p = w.create("Player");
      // The floor's top is at y = 0 and the capsule is 2 high, so a centre at 1 puts its feet on
      // the floor. The model hangs 1 lower, with its origin at the feet.
      p.transform.local_position = {0, 1.0f + height_above_floor, 0};
      auto& m = p.add<hm::CharacterMover>();
      m.radius = 0.4f;
      m.height = 2.0f;
      auto& c = p.add<game::CameraRelativeControl>();
      hm::Object& model = w.create("Model", &p);
      model.transform.local_position = {0, -1, 0};
      auto& a = model.add<hm::Animator>();
      game::add_character_clips(a);
      for (const std::string& part : game::CharacterRig{}.parts()) w.create(part, &model);
      auto& anim = model.add<game::animations>();
      // Without this link the controller is still on the player, but the animation has none to
      // ask.
      if (with_controller) anim.JoyRightScript = &c;
      player = &p;
      control = &c;
      mover = &m;
      animator = &a;
      animation = &anim;
    });
    h.step();
  }

  // Tests compare the whole list, so a second clip still blending out fails them just as a wrong
  // clip does.
  std::vector<std::string> running() const { return animator->running(); }
};

TEST_F(SwipeAnimation, ReadsTheSceneAndControlModeOnTheFirstFrame) {
  build(kLevel, true);
  EXPECT_EQ(animation->LevelName, "level1");
  EXPECT_TRUE(animation->isJoystickControl);
}

TEST_F(SwipeAnimation, StandsRunsAndStopsOnATapInALevel) {
  build(kLevel);
  h.step(5);
  ASSERT_TRUE(mover->is_grounded());
  EXPECT_EQ(running(), std::vector<std::string>{"idle"});

  control->moveForward = true;
  h.step();
  EXPECT_EQ(running(), std::vector<std::string>{"run"});
  EXPECT_EQ(animator->weight("run"), 1.0f) << "played at once, not faded";
  h.step(10);
  // Eleven frames have run since the clip was asked for, 0.22 s at most; a rewind in each frame
  // would leave about 0.02 s, far under this bound of 0.18 s.
  EXPECT_GT(animator->elapsed("run"), 9 * 0.02f) << "the request every frame does not rewind it";

  control->MoveStop();  // what a tap does
  h.step();
  EXPECT_EQ(running(), std::vector<std::string>{"idle"});
}

TEST_F(SwipeAnimation, ShowsJumpInTheAirUntilItLands) {
  build(kLevel, false, 3.0f);
  control->moveForward = true;
  h.step();
  ASSERT_FALSE(mover->is_grounded());
  EXPECT_EQ(running(), std::vector<std::string>{"jump"}) << "running forward in the air is a jump";
  int steps = 0;
  while (!mover->is_grounded()) {
    EXPECT_EQ(running(), std::vector<std::string>{"jump"});
    h.step();
    // 300 frames are 6 s of falling: the bound turns a player that does not land into a failure
    // instead of an endless loop.
    ASSERT_LT(++steps, 300);
  }
  // The loop ends as soon as the mover is grounded; one more frame lets the animation act on the
  // landing.
  h.step();
  EXPECT_EQ(running(), std::vector<std::string>{"run"});
}

TEST_F(SwipeAnimation, RunningOffTheEndOfTheFloorFallsInTheJumpPose) {
  build(kLevel);
  control->moveForward = true;
  int steps = 0;
  while (mover->is_grounded()) {
    h.step();
    ASSERT_LT(++steps, 400) << "never left the floor";
  }
  h.step();
  EXPECT_EQ(running(), std::vector<std::string>{"jump"});
}

TEST_F(SwipeAnimation, InAJoystickLevelItLeavesTheModelToTheJoystickAnimation) {
  build(kLevel, true);
  animator->play("run");
  h.step(5);
  EXPECT_EQ(running(), std::vector<std::string>{"run"}) << "standing still, but nothing here asks for idle";
}

TEST_F(SwipeAnimation, WithoutAControllerTheCharacterIdles) {
  build(kLevel, false, 0, false);
  animator->play("jump");
  h.step();
  EXPECT_EQ(running(), std::vector<std::string>{"idle"});
}

struct MenuCase {
  const char* name;
  bool joystick;
};

class MenuAnimation : public SwipeAnimation, public ::testing::WithParamInterface<MenuCase> {};

// The menu's display characters idle in either control mode, even with a controller that runs.
TEST_P(MenuAnimation, AlwaysIdles) {
  // In a level, a player in the air would show jump and a grounded one moving forward run; the
  // menu must override both, and the clip already playing.
  build(kMenu, GetParam().joystick, 2.0f);
  control->moveForward = true;
  animator->play("run");
  h.step();
  EXPECT_EQ(running(), std::vector<std::string>{"idle"});
  h.step(20);
  EXPECT_EQ(running(), std::vector<std::string>{"idle"});
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in MenuCase's namespace;
// without it a failure would print the case's raw bytes.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, MenuAnimation,
                         ::testing::Values(MenuCase{"swipe_mode", false}, MenuCase{"joystick_mode", true}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
