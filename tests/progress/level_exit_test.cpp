/*
 * Checks what finishing a level leaves in the preferences: the best time under three keys, the
 * points of the run, the growing total and the request for a rating. Most tests set the clock and
 * score to chosen values and then put the player into the exit, which reads them and writes the
 * record. The score is static and therefore shared with the clock and the exit. The last run is
 * played by the demo runner without such shortcuts.
 */
#include <gtest/gtest.h>

#include "platform/physics/character_mover.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/prefs/preferences.hpp"
#include "progress/best_time_keys.hpp"
#include "support/minimal_level_fixture.hpp"

namespace {

using LevelExit = test::MinimalLevel;  // scene "level3"

// Freezes the clock at a chosen run and walks into the exit.
void finish_with(game::timer& clock, float seconds, const char* text, int points) {
  // Sets only the values that the exit will read; the caller has to follow with reach_exit(). The
  // milliseconds are derived as the clock does it, for example 95.25 s gives 95250.
  game::scoreCounter::score = points;
  clock.guiTime = seconds;
  clock.guiTimeGP = static_cast<int>(std::floor(static_cast<double>(seconds) * 1000.0));
  clock.textTime = text;
}

TEST_F(LevelExit, FirstFinishWritesTheWholeRecordAndAddsThePoints) {
  h.prefs().set_int("SaveTotalScore", 100);
  h.step();
  // The start line was not crossed, so the clock doesn't run on and exactly 95.25 reaches the
  // record.
  finish_with(*clock, 95.25f, "0:01:35", 15);
  reach_exit();
  auto& p = h.prefs();
  EXPECT_TRUE(exit->EndOfLevel);
  EXPECT_FALSE(clock->enabled());
  EXPECT_EQ(p.get_float("0HScoreLevel3"), 95.25f);
  EXPECT_EQ(p.get_int("0HScoreLevel3GP"), 95250);
  EXPECT_EQ(p.get_string("0HScoreStringLevel3"), "0:01:35");
  // TotalScore holds this run's points alone, SaveTotalScore the sum over all runs: 100 + 15 =
  // 115.
  EXPECT_EQ(p.get_int("TotalScore"), 15);
  EXPECT_EQ(p.get_int("SaveTotalScore"), 115);
  EXPECT_FALSE(p.has_key("ShowRateRequest")) << "level number 3 asks for no rating";
  EXPECT_FALSE(p.has_key("HScoreLevel3")) << "keys always carry the slot prefix";
  EXPECT_EQ(exit->scoreHMS, "0:01:35");
  EXPECT_EQ(exit->score, 95.25f);
}

// A run measured against a stored record of 95.25 s, and whether it should replace it.
struct RecordCase {
  const char* name;
  float run;
  bool rewrites;
};

class BestTimeRecord : public test::MinimalLevel, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(BestTimeRecord, OnlyAStrictlyFasterRunRewritesAllThreeKeys) {
  const RecordCase c = GetParam();
  auto& p = h.prefs();
  p.set_float("0HScoreLevel3", 95.25f);
  p.set_int("0HScoreLevel3GP", 95250);
  p.set_string("0HScoreStringLevel3", "0:01:35");
  h.step();
  // Calls the exit's scoring directly, without clock or player. The text "new" can't be mistaken
  // for the stored "0:01:35", so an equal run that rewrote the keys would be noticed.
  exit->AddScore(c.run, "new", static_cast<int>(c.run * 1000));
  if (c.rewrites) {
    EXPECT_EQ(p.get_float("0HScoreLevel3"), c.run);
    EXPECT_EQ(p.get_int("0HScoreLevel3GP"), static_cast<int>(c.run * 1000));
    EXPECT_EQ(p.get_string("0HScoreStringLevel3"), "new");
    // After a rewrite the exit still holds the beaten record, which the preferences no longer
    // have.
    EXPECT_EQ(exit->oldScore, 95.25f);
    EXPECT_EQ(exit->oldScoreString, "0:01:35");
  } else {
    EXPECT_EQ(p.get_float("0HScoreLevel3"), 95.25f);
    EXPECT_EQ(p.get_int("0HScoreLevel3GP"), 95250);
    EXPECT_EQ(p.get_string("0HScoreStringLevel3"), "0:01:35");
  }
}

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, BestTimeRecord,
                         ::testing::Values(RecordCase{"equal", 95.25f, false}, RecordCase{"faster", 95.0f, true},
                                           RecordCase{"slower", 120.0f, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(LevelExit, HedraPointsGrowAtEveryFinishAlsoWhenSlower) {
  // A best of 10 s that the 50 s run can't beat, so only the points may change.
  h.prefs().set_float("0HScoreLevel3", 10.0f);
  h.step();
  finish_with(*clock, 50.0f, "0:00:50", 20);
  reach_exit();
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 20);
  EXPECT_EQ(h.prefs().get_float("0HScoreLevel3"), 10.0f);
}

TEST_F(LevelExit, ASecondEntryAddsNothing) {
  h.step();
  finish_with(*clock, 30.0f, "0:00:30", 10);
  reach_exit();
  reach_exit();
  // Another mover walking in later changes nothing either.
  hm::Object& ghost = h.world().create("Ghost");
  // Placed right in the exit with a mover of its own; had either later entry paid again, the total
  // would be 20 or more.
  ghost.transform.local_position = {0, 1, content::kMinimalLevel.exit_z};
  ghost.add<hm::CharacterMover>();
  h.step(3);
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 10);
}

TEST_F(LevelExit, HedraPointsStopAtTheLargestStoredTotalInsteadOfWrapping) {
  // 2147483600 + 90 would be 43 above the largest 32-bit value. Only the total is capped;
  // TotalScore keeps the full 90.
  h.prefs().set_int("SaveTotalScore", 2147483600);
  h.step();
  finish_with(*clock, 40.0f, "0:00:40", 90);
  reach_exit();
  EXPECT_EQ(h.prefs().get_int("TotalScore"), 90);
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 2147483647);
}

// A ghost, or any other collider that moves by itself, passing the start line and the exit:
// neither starts the clock nor finishes the level. The player still does both afterwards.
TEST_F(LevelExit, OnlyThePlayerStartsTheClockAndFinishesTheLevel) {
  hm::Object& ghost = h.world().create("Ghost");
  ghost.tag = "Ghost";
  auto& body = ghost.add<hm::SphereCollider>();
  body.radius = 0.4f;
  // Makes it a collider that moves by itself, so it really passes through the start line and the
  // exit and is not just scenery.
  body.moving = true;
  const auto put_ghost = [&](float z) { ghost.transform.set_position({0, 1.0f, z}); };
  h.prefs().set_int("SaveTotalScore", 7);
  game::scoreCounter::score = 25;
  const auto& lane = content::kMinimalLevel;
  // Stops before, on and behind the start line, then on and behind the exit, with a frame at each,
  // so that an entry would be noticed.
  for (float z : {lane.start_line_z - 2, lane.start_line_z, lane.start_line_z + 2, lane.exit_z, lane.exit_z + 2}) {
    put_ghost(z);
    h.step();
  }
  EXPECT_FALSE(clock->timerStart) << "the ghost crossed the start line";
  EXPECT_TRUE(clock->enabled());
  EXPECT_FALSE(exit->EndOfLevel) << "the ghost reached the exit";
  EXPECT_FALSE(h.prefs().has_key("TotalScore"));
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 7);
  EXPECT_FALSE(h.prefs().has_key("0HScoreLevel3"));

  cross_start_line();
  EXPECT_TRUE(clock->timerStart);
  h.step(50);
  reach_exit();
  EXPECT_TRUE(exit->EndOfLevel);
  // 7 + 25 = 32: the ghost's passage neither paid out the 25 points nor cleared them.
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 32);
  EXPECT_GT(h.prefs().get_float("0HScoreLevel3"), 0.0f);
}

TEST_F(LevelExit, ShowsTheRecordAsItStoodWhenTheLevelStarted) {
  h.prefs().set_string("0HScoreStringLevel3", "0:02:00");
  h.prefs().set_float("0HScoreLevel3", 120.0f);
  // Opened again after the record was stored, because the exit takes its copy when the level
  // starts; a record written later would not appear in FirstScoreString.
  open("level3");
  h.step();
  EXPECT_EQ(exit->LevelName, "level3");
  EXPECT_EQ(exit->FirstScoreString, "0:02:00");
  finish_with(*clock, 60.0f, "0:01:00", 0);
  reach_exit();
  EXPECT_EQ(exit->FirstScoreString, "0:02:00");
  EXPECT_EQ(h.prefs().get_string("0HScoreStringLevel3"), "0:01:00");
}

// A scene to finish, whether all eight levels had a record before, and whether the rating request
// should then be stored.
struct RateCase {
  const char* scene;
  bool all_recorded_before;
  bool asks;
};

class RateRequest : public test::MinimalLevel, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateRequest, SetByTheChosenLevelsOrOnceEveryLevelHasARecord) {
  const RateCase c = GetParam();
  if (c.all_recorded_before) {
    for (int n = 0; n < 8; ++n) h.prefs().set_float(game::best_time_key(0, n), 100.0f);
  }
  open(c.scene);
  h.step();
  finish_with(*clock, 30.0f, "0:00:30", 0);
  reach_exit();
  // When no rating is due the key must be absent altogether, not merely hold another value.
  EXPECT_EQ(h.prefs().has_key("ShowRateRequest"), c.asks);
  if (c.asks) {
    EXPECT_EQ(h.prefs().get_string("ShowRateRequest"), "show");
  }
}

void PrintTo(const RateCase& c, std::ostream* out) {
  *out << c.scene << (c.all_recorded_before ? ", every level recorded" : "");
}

// Levels 0, 2, 4 and 7 ask by themselves. Level 3 asks only when every level has a record, and
// under that condition even the menu does, though it keeps no record of its own.
INSTANTIATE_TEST_SUITE_P(Table, RateRequest,
                         ::testing::Values(RateCase{"level0", false, true}, RateCase{"level1", false, false},
                                           RateCase{"level2", false, true}, RateCase{"level3", false, false},
                                           RateCase{"level4", false, true}, RateCase{"level5", false, false},
                                           RateCase{"level6", false, false}, RateCase{"level7", false, true},
                                           RateCase{"level3", true, true}, RateCase{"menu", true, true},
                                           RateCase{"menu", false, false}),
                         [](const auto& param_info) {
                           // The suffix is needed because "level3" and "menu" appear more than
                           // once and GoogleTest demands unique test names.
                           return std::string(param_info.param.scene) + (param_info.param.all_recorded_before ? "_all" : "");
                         });

TEST_F(LevelExit, ASceneThatIsNoMazeKeepsNoRecordButStillPays) {
  open("menu", 0);
  h.step();
  finish_with(*clock, 30.0f, "0:00:30", 5);
  reach_exit();
  EXPECT_FALSE(exit->EndOfLevel) << "the menu is never finished";
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 5);
  // Searches every stored key, so a record under any slot or level number would be found.
  for (const auto& entry : h.prefs().entries()) EXPECT_EQ(entry.key.find("HScore"), std::string::npos);
}

TEST(LevelRun, TheDemoRunnerCrossesTheLaneAndTheExitTakesItsRun) {
  // There is no fixture here, so the test itself clears the process-wide state that earlier tests
  // may have left.
  hm::reset_process_state();
  hm::Harness h;
  h.load(2, "level1", [](hm::World& w) { content::build_minimal_level(w, {.auto_run = true, .run_speed = 4.5f}); });
  auto* exit = h.object("Exit")->get<game::EndTimer2>();
  // The limit of 60 * 30 = 1800 makes a runner that gets stuck fail the test instead of hanging
  // it.
  ASSERT_TRUE(h.step_until([&] { return exit->EndOfLevel; }, 60 * 30));
  const auto& lane = content::kMinimalLevel;
  // The expected time is distance divided by speed; the margin of 0.15 s allows for crossings
  // being noticed only at whole frames.
  EXPECT_NEAR(exit->score, (lane.exit_z - lane.start_line_z) / 4.5f, 0.15f);
  EXPECT_EQ(exit->scoreHMS, "0:00:04");
  EXPECT_EQ(h.prefs().get_int("TotalScore"), 10);
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 10);
  EXPECT_EQ(h.prefs().get_float("0HScoreLevel1"), exit->score);
}

TEST_F(LevelExit, AFreshStoreReadsAsNoPointsAndNoRecords) {
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 0);
  for (int n = 0; n < 8; ++n) {
    // A missing time reads as 0, which has to mean "no record": taken as a time, no run could ever
    // be faster and a first finish would never be stored.
    EXPECT_EQ(h.prefs().get_float(game::best_time_key(0, n)), 0.0f);
    EXPECT_EQ(h.prefs().get_string(game::best_time_text_key(0, n)), "");
  }
}

}  // namespace
