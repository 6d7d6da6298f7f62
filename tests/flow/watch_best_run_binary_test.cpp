// The whole game, headless: the bot finishes level 1, which keeps its run as the level's best;
// a later start of the game opens the menu, a script clicks Play and "watch best run" as a
// player taps them, and the run plays in its level. The store comes out of the watching run as
// it went in (only the launch count moves, as at every start; the start-up gate's first records
// are made by a visit to the chooser before).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "prefs/temp_dir.hpp"
#include "support/run_binary.hpp"

namespace {

class WatchBestRunBinary : public ::testing::Test {
protected:
  hm::testing::TempDir dir;

  std::string store() const { return "--store '" + (dir / "prefs.sqlite").string() + "'"; }

  // `prefs list` without the launch count, which every start moves.
  std::string stored() {
    const auto r = hm::testing::run_binary(store() + " prefs list");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    std::istringstream lines(r.out);
    std::string line, kept;
    while (std::getline(lines, line)) {
      if (!line.starts_with("TimesLaunched\t")) kept += line + "\n";
    }
    return kept;
  }
};

TEST_F(WatchBestRunBinary, TheMenuPlaysTheBotsBestRunAndTheStoreStaysAsItWas) {
  // Consent is beside the point: the region without the dialog.
  const auto bot = hm::testing::run_binary(store() + " --headless --set consent.region=other --level 1 --bot");
  ASSERT_EQ(bot.exit_code, 0) << bot.out;
  ASSERT_NE(bot.out.find("\"stars\""), std::string::npos) << bot.out;
  ASSERT_TRUE(std::filesystem::exists(dir / "replays" / "level1-best.hmr")) << "the bot's finished run is kept";
  // A first visit to the chooser writes what the start-up gate and Play record (the consent,
  // the region check).
  std::ofstream(dir / "play.jsonl") << "{\"repeat\": 5}\n{\"click\": \"Play\"}\n{\"repeat\": 5}\n";
  ASSERT_EQ(hm::testing::run_binary(store() + " --headless --set consent.region=other --script '" +
                                    (dir / "play.jsonl").string() + "'")
                .exit_code,
            0);
  const std::string before = stored();
  ASSERT_NE(before.find("SaveTotalScore"), std::string::npos) << before;

  std::ofstream(dir / "watch.jsonl") << "{\"repeat\": 5}\n{\"click\": \"Play\"}\n{\"repeat\": 5}\n"
                                        "{\"click\": \"watch_best_run\"}\n{\"repeat\": 150}\n";
  const auto watch = hm::testing::run_binary(store() + " --headless --set consent.region=other --script '" +
                                             (dir / "watch.jsonl").string() + "' --dump-state");
  ASSERT_EQ(watch.exit_code, 0) << watch.out;
  EXPECT_NE(watch.out.find("watching the best run of level 1"), std::string::npos) << watch.out;
  const auto at = watch.out.rfind("\n{");
  ASSERT_NE(at, std::string::npos) << watch.out;
  const auto dump = nlohmann::json::parse(watch.out.substr(at + 1));
  EXPECT_EQ(dump["scene"]["name"], "level0") << "the run plays in its level";
  EXPECT_EQ(stored(), before) << "watching wrote nothing to the player's store";
}

}  // namespace
