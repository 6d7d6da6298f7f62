/*
 * Follows the shield that a blue gem or the stored item gives, through game time and across level
 * starts. Each test opens the PickupScene level, puts the player onto gems with touch() and steps
 * to moments counted from the time touch() returned. The state under test is the process-wide flag
 * GemBlue::shieldOnBool, compared with the shield visuals, the sounds played and the gems still
 * present. Because the flag outlives a scene, the last test loads two levels in a row.
 */
#include <gtest/gtest.h>

#include "pickup_scene.hpp"

namespace {

using Shield = test::PickupScene;
using Strings = std::vector<std::string>;

// Were the timer restarted by the second gem, taken at 10 s, the shield would last until 30 s; it
// must still end at 20 s.
TEST_F(Shield, ASecondBlueGemTenSecondsLaterDoesNotProlongTheShield) {
  open();
  add_pickup(test::Pickup::Blue, {0, 1, 10}, "BlueA");
  add_pickup(test::Pickup::Blue, {0, 1, 30}, "BlueB");
  h.step();

  const double t0 = touch(*h.object("BlueA"));
  EXPECT_TRUE(game::GemBlue::shieldOnBool.get());
  EXPECT_TRUE(shield->active_self());
  EXPECT_TRUE(burst_of("BlueA")->active_self());
  EXPECT_EQ(one_shots(), (Strings{"gem", "shield"}));
  move_player_away();

  step_until_time(t0 + 10);
  const double t1 = touch(*h.object("BlueB"));
  EXPECT_TRUE(burst_of("BlueB")->active_self());
  EXPECT_TRUE(h.object("BlueB")->get<game::GemBlue>()->shouldFlyUp);
  EXPECT_EQ(one_shots(), (Strings{"gem", "shield", "gem"})) << "the second gem only sparkles";
  move_player_away();

  // The second gem goes 1.8 s after it was taken.
  step_until_time(t1 + 1.77);
  EXPECT_TRUE(exists("BlueB"));
  step_until_time(t1 + 1.8);
  EXPECT_FALSE(exists("BlueB"));

  struct Checkpoint {
    double at;  // seconds after the first gem
    bool shield_on;
    bool first_gem_there;
  };
  const Checkpoint timeline[] = {
      {19.97, true, true},
      {20.00, false, false},  // the first gem's 20 s end the shield and the gem
      {40.00, false, false},
  };
  // step_until_time only moves forward, so the checkpoints must stay in rising order and start
  // after the time already reached, about 11.8 s.
  for (const Checkpoint& c : timeline) {
    step_until_time(t0 + c.at);
    SCOPED_TRACE(testing::Message() << "at " << c.at << " s");
    EXPECT_EQ(game::GemBlue::shieldOnBool.get(), c.shield_on);
    EXPECT_EQ(shield->active_self(), c.shield_on);
    EXPECT_EQ(exists("BlueA"), c.first_gem_there);
  }
}

TEST_F(Shield, AfterTheShieldEndsTheNextBlueGemGivesANewOne) {
  open();
  add_pickup(test::Pickup::Blue, {0, 1, 10}, "BlueA");
  add_pickup(test::Pickup::Blue, {0, 1, 30}, "BlueB");
  h.step();
  const double t0 = touch(*h.object("BlueA"));
  move_player_away();
  step_until_time(t0 + 25);
  ASSERT_FALSE(game::GemBlue::shieldOnBool.get());

  const double t1 = touch(*h.object("BlueB"));
  move_player_away();
  EXPECT_TRUE(game::GemBlue::shieldOnBool.get());
  EXPECT_TRUE(shield->active_self());
  // Counted from the second take: the new shield gets its own full 20 s, with nothing carried over
  // from the first.
  step_until_time(t1 + 19.97);
  EXPECT_TRUE(game::GemBlue::shieldOnBool.get());
  step_until_time(t1 + 20);
  EXPECT_FALSE(game::GemBlue::shieldOnBool.get());
}

TEST_F(Shield, PermanentShieldHoldsTheWholeLevelAndBlueGemsOnlySparkle) {
  // Must be stored before open(), because the shield is restored in the level's first frames.
  h.prefs().set_string("Shield_On", "ShOn");
  open();
  add_pickup(test::Pickup::Blue, {0, 1, 10}, "Blue");
  h.step();
  EXPECT_TRUE(game::GemBlue::shieldOnBool.get()) << "on from the first frame";
  EXPECT_TRUE(shieldPrefs->active_self());
  EXPECT_EQ(one_shots(), (Strings{"shield"}));

  const double taken = touch(*h.object("Blue"));
  move_player_away();
  EXPECT_TRUE(burst_of("Blue")->active_self());
  EXPECT_TRUE(h.object("Blue")->get<game::GemBlue>()->shouldFlyUp);
  EXPECT_FALSE(shield->active_self()) << "the gem's own shield visual is not used";
  EXPECT_EQ(one_shots(), (Strings{"shield", "gem"}));

  step_until_time(taken + 1.77);
  EXPECT_TRUE(exists("Blue"));
  step_until_time(taken + 1.8);
  EXPECT_FALSE(exists("Blue"));
  // Six times the length of a gem's shield, so a timer started by the gem would have switched the
  // flag off by now.
  step_until_time(taken + 120);
  EXPECT_TRUE(game::GemBlue::shieldOnBool.get());
  EXPECT_TRUE(shieldPrefs->active_self());
}

// The shield flag is process-wide; each level start decides it afresh.
struct LevelStart {
  const char* name;
  bool shield_item;          // "Shield_On" stored
  bool level_has_restorer;   // the level holds a shieldFromPrefs
  bool shield_on_after;
};

// Opens two levels within one test; the process state is reset only in SetUp, so the flag passes
// from the first level to the second.
class ShieldAtLevelStart : public test::PickupScene, public ::testing::WithParamInterface<LevelStart> {};

TEST_P(ShieldAtLevelStart, ComesFromTheStoredItemNotFromThePreviousLevel) {
  const LevelStart c = GetParam();
  // The previous level was left 5 s into a shield from a blue gem.
  open();
  add_pickup(test::Pickup::Blue, {0, 1, 10}, "Blue");
  h.step();
  touch(*h.object("Blue"));
  // Leaves about 15 s on the old gem's timer. The 20 s stepped in the new level outlast it, so a
  // timer that survived the load would clear the flag in the Item case.
  h.step_seconds(5);
  ASSERT_TRUE(game::GemBlue::shieldOnBool.get());

  if (c.shield_item) h.prefs().set_string("Shield_On", "ShOn");
  // Loads a new scene over the old one; the fixture's pointers now refer to the new level's
  // objects.
  open(c.level_has_restorer);
  h.step();
  EXPECT_EQ(game::GemBlue::shieldOnBool.get(), c.shield_on_after);
  h.step_seconds(20);
  EXPECT_EQ(game::GemBlue::shieldOnBool.get(), c.shield_on_after) << "the old gem's timer ended with its scene";
}

void PrintTo(const LevelStart& c, std::ostream* out) { *out << c.name; }

// The flag is true when the second level starts. NoItem expects the restorer to clear it, Item
// expects it to be on because of the stored key, and the last case keeps the old value.
INSTANTIATE_TEST_SUITE_P(Table, ShieldAtLevelStart,
                         ::testing::Values(LevelStart{"NoItem", false, true, false},
                                           LevelStart{"Item", true, true, true},
                                           // Without the restorer nothing resets the flag.
                                           LevelStart{"NoRestorerInTheLevel", false, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
