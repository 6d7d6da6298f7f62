// The replay's controls driven from the command line, as a script drives any buttons and keys:
// the bot finishes level 1 (its run is kept as the level's best), then `--replay` plays that
// file headless under a script that clicks the controls by name and presses their keys, and
// --dump-state shows what the watcher chose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "prefs/temp_dir.hpp"
#include "support/run_binary.hpp"

namespace {

// The JSON object on the last line the run printed.
nlohmann::json last_line(const std::string& out) {
  const auto end = out.find_last_not_of('\n');
  const auto start = out.rfind('\n', end);
  return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1, end - start));
}

TEST(ReplayControlsScript, ClicksAndKeysReachTheControlsOfAReplayedRun) {
  hm::testing::TempDir dir;
  const std::string flags = " --headless --set consent.region=other ";
  const auto played = hm::testing::run_binary("--store '" + (dir.path() / "player.sqlite").string() + "'" + flags + "--level 1 --bot");
  ASSERT_EQ(played.exit_code, 0) << played.out;
  const auto best = dir.path() / "replays" / "level1-best.hmr";
  ASSERT_TRUE(std::filesystem::exists(best)) << played.out;

  const auto script = dir.path() / "watch.jsonl";
  std::ofstream(script) << "{\"click\": \"replay_speed_4\"}\n"
                           "{\"repeat\": 60}\n"
                           "{\"key\": \"c\"}\n"
                           "{\"hold\": [\"w\"], \"repeat\": 20}\n"
                           "{\"click\": \"replay_pause\"}\n"
                           "{\"key\": \"1\"}\n"
                           "{\"repeat\": 20}\n";
  const auto watched = hm::testing::run_binary("--store '" + (dir.path() / "watcher.sqlite").string() + "'" + flags +
                                               "--replay '" + best.string() + "' --script '" + script.string() +
                                               "' --frames 120 --dump-state");
  ASSERT_EQ(watched.exit_code, 0) << watched.out;
  const auto replay = last_line(watched.out).at("replay");
  EXPECT_EQ(replay.at("active"), true);
  EXPECT_EQ(replay.at("paused"), true);
  EXPECT_EQ(replay.at("speed"), 0.5);
  EXPECT_EQ(replay.at("camera"), "free");
  EXPECT_TRUE(replay.at("mismatch").is_null());
  // About 82 display frames played at four times their length before the pause.
  const double position = replay.at("position").get<double>();
  EXPECT_GT(position, 4.5);
  EXPECT_LT(position, 6.0);
  EXPECT_GT(replay.at("length").get<double>(), position);
}

}  // namespace
