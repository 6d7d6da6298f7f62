/*
 * Checks how the speed boost of a diamond begins and ends, in swipe mode and in joystick mode, and
 * what changes when a permanent speed is stored. Each test stores its preferences, opens the
 * scene, adds its diamonds and steps one frame before it touches anything. touch() gives the
 * moment from which the deadlines count, and step_until_time() then carries the world just short
 * of a deadline and on to it. Swipe mode falls back to the character's speed, joystick mode to the
 * controller's own start speed.
 */
#include <gtest/gtest.h>

#include "pickup_scene.hpp"

namespace {

using Diamond = test::PickupScene;
using Strings = std::vector<std::string>;

TEST_F(Diamond, SwipeModeASecondDiamondFiveSecondsLaterDoesNotProlongTheBoost) {
  open();
  add_pickup(test::Pickup::Diamond, {0, 1, 10}, "DiamondA");
  add_pickup(test::Pickup::Diamond, {0, 1, 30}, "DiamondB");
  h.step();
  // The boost ends at this value, not at the 4.5 the swipe controller holds before the touch.
  character->character_speed = kNormalSpeed;
  ASSERT_EQ(swipe->speed, 4.5f);

  const double t0 = touch(*h.object("DiamondA"));
  EXPECT_EQ(swipe->speed, 8.0f);
  EXPECT_TRUE(flame->active_self());
  EXPECT_TRUE(burst_of("DiamondA")->active_self());
  EXPECT_EQ(one_shots(), (Strings{"gem", "speed"}));
  move_player_away();

  step_until_time(t0 + 5);
  const double t1 = touch(*h.object("DiamondB"));
  EXPECT_EQ(one_shots(), (Strings{"gem", "speed", "gem", "speed"}));
  move_player_away();

  struct Checkpoint {
    double at;
    bool after_second;  // `at` counts from the second diamond, else from the first
    float speed;
    bool flame_on;
    bool first_there;
    bool second_there;
  };
  // Rows must stay in time order, since the world only steps forward. With the second touch at
  // about t0 + 5, the row 9.50 after the first comes before 6.97 after the second, which is about
  // t0 + 11.97.
  const Checkpoint timeline[] = {
      {6.97, false, 8.0f, true, true, true},
      {7.00, false, kNormalSpeed, false, false, true},  // the first boost ends: the character's speed
      {9.50, false, kNormalSpeed, false, false, true},
      {6.97, true, kNormalSpeed, false, false, true},
      {7.00, true, kNormalSpeed, false, false, false},  // the second sets the normal speed once more
      {15.00, true, kNormalSpeed, false, false, false},
  };
  for (const Checkpoint& c : timeline) {
    step_until_time((c.after_second ? t1 : t0) + c.at);
    SCOPED_TRACE(testing::Message() << c.at << " s after the " << (c.after_second ? "second" : "first"));
    EXPECT_EQ(swipe->speed, c.speed);
    EXPECT_EQ(flame->active_self(), c.flame_on);
    EXPECT_EQ(exists("DiamondA"), c.first_there);
    EXPECT_EQ(exists("DiamondB"), c.second_there);
  }
  EXPECT_EQ(joystick->speed, 4.5f) << "the joystick side stays out of swipe mode";
}

// The diamond's two components end their 7 s in the same frame, and one of them removes the
// diamond in it. The joystick controller must get its start speed back whichever runs first.
struct JoystickCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  bool permanent_speed;      // "SS_On" stored: the start speed is 8 itself
  bool joystick_side_first;  // component order on the diamond
};

class JoystickBoost : public test::PickupScene, public ::testing::WithParamInterface<JoystickCase> {};

TEST_P(JoystickBoost, SpeedReturnsToTheStartSpeedAfterSevenSecondsAsTheDiamondGoes) {
  const JoystickCase c = GetParam();
  // Preferences go in before open(), so the scene starts with them.
  h.prefs().set_string("Controls_Joystick", "cojo");
  if (c.permanent_speed) h.prefs().set_string("SS_On", "SSOn");
  open();
  add_pickup(test::Pickup::Diamond, {0, 1, 10}, "Diamond", c.joystick_side_first);
  h.step();
  const float start = c.permanent_speed ? 8.0f : 4.5f;
  ASSERT_EQ(joystick->startSpeed, start);

  const double t0 = touch(*h.object("Diamond"));
  move_player_away();
  EXPECT_EQ(joystick->speed, 8.0f);
  EXPECT_TRUE(flame->active_self()) << "the flame shows in joystick mode too";

  step_until_time(t0 + 6.97);
  EXPECT_EQ(joystick->speed, 8.0f);
  // With the permanent speed both the boost and the start speed are 8, so without this odd value
  // the check at 7 s would pass even if no reset ran.
  joystick->speed = 5.0f;  // anything the reset must overwrite
  step_until_time(t0 + 7);
  EXPECT_EQ(joystick->speed, start);
  // At 7 s the diamond is still there only in the permanent case, which keeps it until 8 s; for
  // the others the next wait is already over.
  const double removed_after = c.permanent_speed ? 8.0 : 7.0;
  EXPECT_EQ(exists("Diamond"), removed_after > 7.0);
  step_until_time(t0 + removed_after);
  EXPECT_FALSE(exists("Diamond"));
  EXPECT_EQ(joystick->speed, start);
}

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// JoystickCase.
void PrintTo(const JoystickCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, JoystickBoost,
                         ::testing::Values(JoystickCase{"VisiblePartFirst", false, false},
                                           JoystickCase{"JoystickSideFirst", false, true},
                                           JoystickCase{"PermanentSpeed", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Diamond, JoystickBoostEndsAtOnceWhenTheDiamondIsRemovedEarly) {
  h.prefs().set_string("Controls_Joystick", "cojo");
  open();
  add_pickup(test::Pickup::Diamond, {0, 1, 10}, "Diamond");
  h.step();
  const double t0 = touch(*h.object("Diamond"));
  move_player_away();
  step_until_time(t0 + 3);
  ASSERT_EQ(joystick->speed, 8.0f);
  // Only 3 of the 7 s have passed, so the speed can come back here only through the removal, not
  // through the timer.
  h.object("Diamond")->destroy();
  h.step();
  EXPECT_FALSE(exists("Diamond"));
  EXPECT_EQ(joystick->speed, 4.5f);
}

TEST_F(Diamond, PermanentSpeedHoldsTheWholeLevelAndDiamondsAreOnlyForShow) {
  h.prefs().set_string("SS_On", "SSOn");
  open();
  add_pickup(test::Pickup::Diamond, {0, 1, 10}, "Diamond");
  h.step();
  EXPECT_EQ(swipe->speed, 8.0f) << "from the first frame";
  EXPECT_TRUE(flame->active_self());
  EXPECT_TRUE(h.object("Diamond")->get<game::GemDiamond>()->isSS_on);

  const double t0 = touch(*h.object("Diamond"));
  move_player_away();
  EXPECT_TRUE(burst_of("Diamond")->active_self());
  EXPECT_TRUE(h.object("Diamond")->get<game::GemDiamond>()->shouldFlyUp);
  // No "speed" sound follows the "gem" one, unlike a diamond that starts a boost.
  EXPECT_EQ(one_shots(), (Strings{"gem"}));

  step_until_time(t0 + 7.97);
  EXPECT_TRUE(exists("Diamond"));
  step_until_time(t0 + 8);
  EXPECT_FALSE(exists("Diamond"));
  // Far beyond the 7 s of a boost, so a late reset by the diamond would show.
  step_until_time(t0 + 60);
  EXPECT_EQ(swipe->speed, 8.0f);
  EXPECT_TRUE(flame->active_self());
}

}  // namespace
