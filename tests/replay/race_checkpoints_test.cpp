// The level's checkpoints: the route cut into equal lengths, and the timer's readings as the
// bot runs a real level past them, in order.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/headless/harness.hpp"
#include "platform/services/user_data_folder.hpp"
#include "progress/star_rating.hpp"
#include "replay/race_runs.hpp"
#include "support/control_modes.hpp"

namespace {

struct CutCase {
  const char* name;
  std::vector<hm::Vec3> corners;
  std::vector<hm::Vec3> cuts;
};

class CutRoute : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutRoute, CutsTheRouteIntoFiveEqualLengths) {
  const auto cuts = replay::cut_route(GetParam().corners);
  ASSERT_EQ(cuts.size(), GetParam().cuts.size());
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    EXPECT_LT(glm::length(cuts[i] - GetParam().cuts[i]), 1e-4f)
        << "cut " << i << " at " << cuts[i].x << ", " << cuts[i].y << ", " << cuts[i].z;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, CutRoute,
    ::testing::Values(
        CutCase{"Straight", {{0, 0, 0}, {10, 0, 0}}, {{2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {8, 0, 0}, {10, 0, 0}}},
        // A cut can fall on a corner; the stretch after the corner goes on from it.
        CutCase{"RoundACorner", {{0, 0, 0}, {6, 0, 0}, {6, 0, 4}}, {{2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {6, 0, 2}, {6, 0, 4}}},
        // Many short stretches between two cuts, and a corner given twice.
        CutCase{"ShortStretches",
                {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 0, 2}, {7, 0, 2}},
                {{1, 0, 0.8f}, {2, 0, 1.6f}, {3.4f, 0, 2}, {5.2f, 0, 2}, {7, 0, 2}}},
        CutCase{"OnePoint", {{3, 0, 3}}, {}},
        CutCase{"NoLength", {{3, 0, 3}, {3, 0, 3}}, {}},
        CutCase{"Nothing", {}, {}}),
    [](const ::testing::TestParamInfo<CutCase>& p) { return std::string(p.param.name); });

// The bot runs level 1: each checkpoint's reading is the timer's at the first frame the runner
// came within 2.0 of it across the floor after the one before, and the exit's is the timer's at
// the frame the exit stopped the clock: the run's time.
TEST(RaceCheckpoints, NoteTheTimerAsTheRunnerPassesEachInOrder) {
  hm::Harness h;
  hm::testing::prepare_levels(h, hm::testing::Mode::Joystick);
  h.prefs().set_string("RC_CONF_GHOSTSOFF", "1");
  ASSERT_TRUE(h.world().load_scene_now(1));
  const replay::RaceCheckpoints* checkpoints = replay::race_checkpoints(h.world());
  ASSERT_NE(checkpoints, nullptr);
  ASSERT_EQ(checkpoints->points.size(), static_cast<std::size_t>(replay::kRaceLegs));
  const int limit = static_cast<int>(game::star_thresholds(1)->three_stars * 1.5f * 60);
  const race_test::RunLog run = race_test::run_with_bot(
      h.world(), [&](automation::Bot& bot) { automation::play_frame(h.world(), bot, h.frame_delta); }, limit, 10);
  ASSERT_TRUE(run.frames.back().finished) << run.summary;

  std::vector<float> expected;
  for (const auto& f : run.frames) {
    if (!f.started || expected.size() == run.checkpoints.size()) continue;
    const hm::Vec3 next = run.checkpoints[expected.size()];
    const bool last = expected.size() + 1 == run.checkpoints.size();
    if (last ? f.finished : glm::length(hm::Vec2{f.runner.x - next.x, f.runner.z - next.z}) <= 2.0f) {
      expected.push_back(f.time);
    }
  }
  EXPECT_EQ(run.checkpoint_times, expected);
  ASSERT_EQ(run.checkpoint_times.size(), run.checkpoints.size());
  EXPECT_NEAR(run.checkpoint_times.back(), run.exit_time, 1.0f / 30) << "the exit's reading is the run's time";
  for (std::size_t i = 1; i < run.checkpoint_times.size(); ++i) {
    // Equal lengths of route at the bot's even pace: each leg takes about a fifth of the run.
    EXPECT_NEAR(run.checkpoint_times[i] - run.checkpoint_times[i - 1], run.exit_time / replay::kRaceLegs,
                run.exit_time / replay::kRaceLegs * 0.5f)
        << "leg " << i;
  }
}

TEST(RaceSplitText, SignAndHundredths) {
  const std::vector<std::pair<float, std::string>> cases{
      {-1.244f, "-1.24"}, {0.5f, "+0.50"}, {0.004f, "0.00"}, {-0.004f, "0.00"}, {0.0f, "0.00"},
      {-0.016f, "-0.02"}, {12.3449f, "+12.34"}, {-65.0f, "-65.00"}, {125.999f, "+126.00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(replay::split_text(seconds), text) << seconds;
}

}  // namespace
