// The replays folder: recent runs named by the second they were kept (a second run in the same
// second gets a number of its own), rotated beyond the setting while every level's best run
// stays; the best is the finished run with the lowest time; a damaged file in the folder never
// stops a run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/replay/run_replay.hpp"
#include "platform/core/log.hpp"
#include "platform/core/settings.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/user_data_folder.hpp"
#include "prefs/temp_dir.hpp"
#include "replay/replay_library.hpp"

namespace {

namespace fs = std::filesystem;
namespace rr = content::replay;
using Clock = std::chrono::system_clock;

// 2026-12-25 03:15:02 UTC.
const Clock::time_point kNoon = Clock::from_time_t(1798168502);

rr::RunReplay finished_run(int level, float seconds) {
  rr::RunReplay run;
  run.header.game_version = "0.1.0";
  run.header.level = level;
  run.header.joystick_names = {"Movement"};
  run.header.outcome = {.finished = true, .time = seconds, .points = 10, .stars = 3};
  rr::ReplayFrame frame;
  frame.unscaled_dt = 1.0f / 60.0f;
  frame.joysticks = {{0.0f, 1.0f}};
  run.frames.assign(3, frame);
  return run;
}

std::vector<std::string> names(const std::vector<fs::path>& paths) {
  std::vector<std::string> out;
  for (const fs::path& p : paths) out.push_back(p.filename().string());
  return out;
}

float best_time(const fs::path& folder, int level) {
  auto read = rr::read_replay_file(replay::best_run_path(folder, level));
  return read ? read->header.outcome.time : -1.0f;
}

class ReplayLibrary : public ::testing::Test {
protected:
  hm::testing::TempDir dir;
  fs::path folder = dir.path() / "replays";
  void SetUp() override { hm::log::clear(); }
};

TEST_F(ReplayLibrary, RecentRunsAreNamedByTheirSecondAndLevelAndNeverOverwriteEachOther) {
  EXPECT_EQ(replay::recent_run_name(3, kNoon), "run-20261225-031502-level3.hmr");
  const auto first = replay::keep_run_in(folder, finished_run(3, 90), 20, kNoon);
  const auto second = replay::keep_run_in(folder, finished_run(3, 95), 20, kNoon);
  const auto third = replay::keep_run_in(folder, finished_run(3, 99), 20, kNoon);
  EXPECT_EQ(first.problem + second.problem + third.problem, "");
  EXPECT_EQ(first.recent.filename(), "run-20261225-031502-level3.hmr");
  EXPECT_EQ(second.recent.filename(), "run-20261225-031502-level3-2.hmr");
  EXPECT_EQ(third.recent.filename(), "run-20261225-031502-level3-3.hmr");
  // Oldest first, the numbered ones after the one without a number.
  EXPECT_EQ(names(replay::recent_runs(folder)),
            (std::vector<std::string>{"run-20261225-031502-level3.hmr", "run-20261225-031502-level3-2.hmr",
                                      "run-20261225-031502-level3-3.hmr"}));
  auto back = rr::read_replay_file(second.recent);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(back->header.outcome.time, 95.0f);
}

TEST_F(ReplayLibrary, RotationKeepsTheNewestRunsAndEveryLevelsBest) {
  // Ten runs a minute apart over three levels; level 2's best is the second run.
  const float times[] = {80, 40, 85, 90, 95, 60, 100, 105, 110, 115};
  for (int i = 0; i < 10; ++i) {
    const int level = 1 + i % 3;
    ASSERT_EQ(replay::keep_run_in(folder, finished_run(level, times[i]), 4, kNoon + std::chrono::minutes(i)).problem, "");
  }
  EXPECT_EQ(names(replay::recent_runs(folder)),
            (std::vector<std::string>{"run-20261225-032102-level1.hmr", "run-20261225-032202-level2.hmr",
                                      "run-20261225-032302-level3.hmr", "run-20261225-032402-level1.hmr"}));
  EXPECT_EQ(best_time(folder, 1), 80.0f) << "level 1's best is its first run, long rotated out of the recent ones";
  EXPECT_EQ(best_time(folder, 2), 40.0f);
  EXPECT_EQ(best_time(folder, 3), 60.0f);
  // Files of other names are the player's business.
  std::ofstream(folder / "notes.txt") << "mine";
  std::ofstream(folder / "run-someday-level1.hmr") << "mine";
  ASSERT_EQ(replay::keep_run_in(folder, finished_run(1, 120), 4, kNoon + std::chrono::minutes(20)).problem, "");
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  EXPECT_TRUE(fs::exists(folder / "run-someday-level1.hmr"));
  EXPECT_EQ(replay::recent_runs(folder).size(), 4u);
}

TEST_F(ReplayLibrary, WithNoRecentRunsKeptOnlyTheBestIsWritten) {
  const auto kept = replay::keep_run_in(folder, finished_run(5, 70), 0, kNoon);
  EXPECT_EQ(kept.problem, "");
  EXPECT_TRUE(kept.recent.empty());
  EXPECT_TRUE(kept.best);
  EXPECT_TRUE(replay::recent_runs(folder).empty());
  EXPECT_EQ(best_time(folder, 5), 70.0f);
}

TEST_F(ReplayLibrary, TheBestIsTheFinishedRunWithTheLowestTime) {
  struct Step {
    float time;
    bool finished;
    bool becomes_best;
    float best_after;
  };
  const Step steps[] = {
      {100, true, true, 100},   // the first finished run
      {120, true, false, 100},  // slower
      {100, true, false, 100},  // as fast: the one already there stays
      {50, false, false, 100},  // not finished: never a best, however low its time
      {99.5f, true, true, 99.5f},
  };
  int i = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(i);
    rr::RunReplay run = finished_run(4, step.time);
    run.header.outcome.finished = step.finished;
    run.header.outcome.points = i++;
    const auto kept = replay::keep_run_in(folder, run, 20, kNoon + std::chrono::seconds(i));
    EXPECT_EQ(kept.best, step.becomes_best);
    EXPECT_EQ(best_time(folder, 4), step.best_after);
  }
}

TEST_F(ReplayLibrary, ADamagedFileNeverStopsARun) {
  fs::create_directories(folder);
  const fs::path best = replay::best_run_path(folder, 2);
  std::ofstream(best) << "not a replay";
  std::ofstream(folder / "run-20261225-031501-level2.hmr") << "damaged too";
  const auto kept = replay::keep_run_in(folder, finished_run(2, 130), 1, kNoon);
  EXPECT_EQ(kept.problem, "");
  EXPECT_TRUE(kept.best) << "a damaged best is no best";
  EXPECT_EQ(best_time(folder, 2), 130.0f);
  // The damaged best is set aside rather than lost, and the log names it.
  EXPECT_TRUE(fs::exists(best.string() + ".damaged-20261225-031502"));
  bool named = false;
  for (const hm::log::Line& line : hm::log::lines()) named = named || line.text.find(best.string()) != std::string::npos;
  EXPECT_TRUE(named) << "the log names the damaged file";
  EXPECT_EQ(names(replay::recent_runs(folder)), std::vector<std::string>{"run-20261225-031502-level2.hmr"})
      << "a damaged recent run rotates out like any other";
}

TEST_F(ReplayLibrary, AFolderThatCannotBeMadeIsReportedNotThrown) {
  std::ofstream(dir.path() / "file") << "x";
  const auto kept = replay::keep_run_in(dir.path() / "file" / "replays", finished_run(1, 10), 20, kNoon);
  EXPECT_NE(kept.problem.find((dir.path() / "file" / "replays").string()), std::string::npos) << kept.problem;
}

TEST_F(ReplayLibrary, TheWorldsFolderAndSettingAreUsed) {
  hm::Harness h;
  hm::user_data_folder(h.world()).use(dir.path());
  ASSERT_EQ(hm::settings(h.world()).set("replays.keep_recent=2"), "");
  for (int i = 0; i < 3; ++i) {
    std::string kept;
    EXPECT_EQ(replay::keep_run(h.world(), finished_run(6, 200.0f - static_cast<float>(i)), &kept), "");
    EXPECT_EQ(fs::path(kept).parent_path(), folder);
  }
  EXPECT_EQ(replay::recent_runs(folder).size(), 2u);
  auto best = replay::read_best_run(h.world(), 6);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->header.outcome.time, 198.0f);
}

// A World on a store in memory has no data folder: its runs go nowhere, never into whatever
// the current directory is.
TEST_F(ReplayLibrary, WithoutADataFolderNothingIsKeptOrRead) {
  hm::Harness h;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  std::string kept = "stale";
  EXPECT_EQ(replay::keep_run(h.world(), finished_run(2, 90.0f), &kept), "");
  EXPECT_EQ(kept, "");
  EXPECT_FALSE(replay::read_best_run(h.world(), 2));
  EXPECT_TRUE(fs::is_empty(dir.path()));
  fs::current_path(before);
}

// A best-run file holding another level's run is none for this level: its shadow and its
// "watch best run" would be of another maze.
TEST_F(ReplayLibrary, ABestRunOfAnotherLevelIsNone) {
  hm::Harness h;
  hm::user_data_folder(h.world()).use(dir.path());
  fs::create_directories(folder);
  ASSERT_EQ(rr::write_replay_file(replay::best_run_path(folder, 3), finished_run(2, 80.0f)), "");
  EXPECT_FALSE(replay::read_best_run(h.world(), 3));
  EXPECT_TRUE(fs::exists(replay::best_run_path(folder, 3))) << "left as it is";
}

}  // namespace
