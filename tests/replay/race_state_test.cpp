// Racing the best run through the game binary, headless, as a player and the scripts reach it:
// the settings panel's SHADOW RUNNER checkbox clicked by name, and a bot's level run with a best
// run in the store's folder, read back from the "race" section of --dump-state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/headless/harness.hpp"
#include "prefs/temp_dir.hpp"
#include "progress/star_rating.hpp"
#include "replay/race_runs.hpp"
#include "support/control_modes.hpp"
#include "support/binary_store_test.hpp"
#include "support/run_binary.hpp"

namespace {

class RaceState : public hm::testing::BinaryStoreTest {
protected:
  nlohmann::json run(const std::string& lines, const std::string& arguments) {
    std::string script;
    if (!lines.empty()) {
      std::ofstream(dir / "run.jsonl") << lines;
      script = " --script '" + (dir / "run.jsonl").string() + "'";
    }
    const auto r = hm::testing::run_binary(store() + " --headless --set consent.region=other" + script + " " +
                                           arguments + " --dump-state");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const auto at = r.out.rfind("\n{", r.out.size() - 2);
    if (r.exit_code != 0 || at == std::string::npos) return {};
    return nlohmann::json::parse(r.out.substr(at + 1));
  }
};

// Absent reads as on; each click on the checkbox stores the other state.
TEST_F(RaceState, TheSettingsCheckboxSwitchesTheShadowRunner) {
  const std::string open = "{\"repeat\": 10}\n{\"click\": \"Button_Settings\"}\n{\"repeat\": 5}\n";
  const std::string click = "{\"click\": \"RaceShadowRunner_toggle\"}\n{\"repeat\": 3}\n";
  const auto before = run(open, "");
  EXPECT_FALSE(before["prefs"].contains("RaceShadowRunner"));
  const auto off = run(open + click, "");
  EXPECT_EQ(off["prefs"]["RaceShadowRunner"], 0);
  const auto on = run(open + click, "");
  EXPECT_EQ(on["prefs"]["RaceShadowRunner"], 1);
}

// A best run 0.6 s faster than the bot: five checkpoints passed, five splits each 0.6 behind
// (to a frame either way), the shadow at the end of the best run's track once it is over. The
// run watched again has neither shadow nor splits.
TEST_F(RaceState, TheDumpShowsTheCheckpointsTheSplitsAndTheShadow) {
  content::replay::RunReplay best;
  {
    hm::Harness h;
    hm::testing::prepare_levels(h, hm::testing::Mode::Joystick);
    h.prefs().set_string("RC_CONF_GHOSTSOFF", "1");
    ASSERT_TRUE(h.world().load_scene_now(1));
    const int limit = static_cast<int>(game::star_thresholds(1)->three_stars * 1.5f * 60);
    const auto log = race_test::run_with_bot(
        h.world(), [&](automation::Bot& bot) { automation::play_frame(h.world(), bot, h.frame_delta); }, limit);
    ASSERT_TRUE(log.frames.back().finished);
    best = race_test::ahead_by(race_test::best_run_of(1, log, race_test::track_of(log)), 0.6f);
  }
  race_test::keep_as_best(dir.path(), best);
  set_pref("Controls_Joystick", "string", "cojo");
  set_pref("RC_CONF_GHOSTSOFF", "string", "1");
  const auto dump = run("", "--level 1 --bot");
  ASSERT_TRUE(dump.contains("race")) << dump.dump();
  const auto& race = dump["race"];
  ASSERT_EQ(race["checkpoints"].size(), 5u);
  ASSERT_EQ(race["times"].size(), 5u);
  ASSERT_EQ(race["splits"].size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(race["splits"][i]["checkpoint"], i);
    EXPECT_NEAR(race["splits"][i]["difference"].get<double>(), 0.6, 0.04) << "checkpoint " << i;
    EXPECT_EQ(race["splits"][i]["text"].get<std::string>().front(), '+');
  }
  ASSERT_TRUE(race["shadow"].is_object()) << race.dump();
  const hm::Vec3 end = best.track.positions.back();
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(race["shadow"]["position"][axis].get<double>(), end[axis], 0.006);
  EXPECT_NEAR(race["shadow"]["time"].get<double>(), race["times"][4].get<double>(), 0.02);
  EXPECT_FALSE(race["shadow"]["running"]);

  // Watching the run the recorder just kept: the checkpoints pass again at the same readings,
  // with no shadow and no splits, though the level has a best run.
  std::filesystem::path recent;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "replays")) {
    if (entry.path().filename().string().rfind("run-", 0) == 0) recent = entry.path();
  }
  ASSERT_FALSE(recent.empty()) << "the run was not recorded";
  const auto watched = run("", "--replay '" + recent.string() + "'");
  ASSERT_TRUE(watched.contains("race")) << watched.dump();
  EXPECT_EQ(watched["race"]["times"], race["times"]);
  EXPECT_TRUE(watched["race"]["shadow"].is_null());
  EXPECT_TRUE(watched["race"]["splits"].empty());
}

}  // namespace
