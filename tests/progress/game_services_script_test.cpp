// The game binary headless, driven by scripts as a player: the first press of LEADERBOARDS
// brings the service's sign-in card, "gs_sign_in" signs in and the leaderboards open with the
// stored best times; "gs_close" and ACHIEVEMENTS open the achievements; the next start signs in
// silently, without a card. Each run is read back through --dump-state.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "prefs/temp_dir.hpp"
#include "support/run_binary.hpp"

namespace hm::testing {
namespace {

// Starts the game binary as a separate process for each step, so runs share nothing but the files
// in the temporary folder. prefs_set() seeds the preferences through the binary's own command, and
// run() writes a script, plays it for a number of frames and returns the parsed state dump. The
// tests then look up events, active objects and labels in that dump. Since every run of a test
// uses the same store path, the order of the runs matters: each starts from what the ones before
// it left.
class GameServicesScript : public ::testing::Test {
protected:
  TempDir dir;
  // Built from dir, which therefore has to be declared first.
  std::string store = (dir / "x.sqlite").string();

  // The path is quoted for the shell, but key, type and value are not, so they must be plain words
  // without spaces.
  void prefs_set(const std::string& key, const std::string& type, const std::string& value) {
    const BinaryOutcome r = run_binary("--store '" + store + "' prefs set " + key + " " + type + " " + value);
    ASSERT_EQ(r.exit_code, 0) << r.out;
  }

  // The run's state dump, the script's lines given one per element.
  nlohmann::json run(const std::string& name, const std::string& script, int frames) {
    const auto file = dir / (name + ".jsonl");
    write_file(file, script);
    // Standard error is captured apart from the output, so its lines cannot get mixed into the
    // dump.
    const BinaryOutcome r = run_binary("--headless --set consent.region=other --store '" + store + "' --script '" + file.string() + "' --frames " +
                                           std::to_string(frames) + " --dump-state",
                                       "", Stderr::Apart);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // The dump is the last line of the output. Starting at size - 2 steps over the closing
    // newline: in "a\n{}\n", five characters long, the search begins at index 3 and finds the
    // newline at 1, so the text from index 2 on is parsed.
    const auto last_line = r.out.rfind('\n', r.out.size() - 2);
    // With exceptions turned off, text that is not JSON gives a discarded value, which the check
    // below reports together with the whole output.
    const auto dump = nlohmann::json::parse(r.out.substr(last_line == std::string::npos ? 0 : last_line + 1), nullptr, false);
    EXPECT_FALSE(dump.is_discarded()) << r.out;
    return dump;
  }

  static bool event(const nlohmann::json& dump, const std::string& name) {
    for (const auto& e : dump["events"]) {
      if (e["name"] == name) return true;
    }
    return false;
  }
  // Compares full paths from the root object down, so a name on its own does not match.
  static bool active(const nlohmann::json& dump, const std::string& path) {
    for (const auto& a : dump["active"]) {
      if (a == path) return true;
    }
    return false;
  }
};

TEST_F(GameServicesScript, SignsInThroughTheCardOpensBothScreensAndSignsInSilentlyNextTime) {
  // The expected values follow from these: 95.2504 s is rounded down to 95250 ms, and 61.5 s is
  // exactly 61500 ms.
  prefs_set("0HScoreLevel0", "float", "95.2504");
  prefs_set("0HScoreLevel3", "float", "61.5");
  prefs_set("Achievements_Doogie", "string", "acDo");
  prefs_set("Achievements_Shield", "string", "acSh");

  const nlohmann::json first = run("first",
                                   "{\"repeat\": 10}\n"
                                   "{\"click\": \"button_lead\"}\n"
                                   "{\"repeat\": 5}\n"
                                   "{\"click\": \"gs_sign_in\"}\n"
                                   "{\"repeat\": 5}\n",
                                   40);
  const nlohmann::json& gs = first["game_services"];
  EXPECT_EQ(gs["signed_in"], true);
  EXPECT_EQ(gs["screen"], "leaderboards");
  EXPECT_EQ(gs["leaderboards"]["hm_lb_level0_times"], 95250);
  EXPECT_EQ(gs["leaderboards"]["hm_lb_level3_times"], 61500);
  // A board without a time is in the dump with a null value, which is why the size checked next is
  // still the full eight.
  EXPECT_TRUE(gs["leaderboards"]["hm_lb_level1_times"].is_null());
  EXPECT_EQ(gs["leaderboards"].size(), 8u);
  // Two strings in braces make a JSON array, so the order of the two ids is compared as well.
  EXPECT_EQ(gs["achievements"], (nlohmann::json{"hm_ach_doogie_0001", "hm_ach_shield_0001"}));
  EXPECT_EQ(gs["sign_ins"]["succeeded"], 1);
  EXPECT_TRUE(gs["store_problem"].is_null());
  EXPECT_EQ(first["prefs"]["GPGS_OK"], "Authenticated");
  EXPECT_TRUE(event(first, "gpg_successAuth"));
  EXPECT_TRUE(event(first, "panel_leaderbords"));
  EXPECT_TRUE(active(first, "GameServicesOverlay/GsLeaderboards/GsLeaderboardsCard/gs_close"));
  EXPECT_TRUE(first["labels"].contains("GameServicesOverlay/GsLeaderboards/GsLeaderboardsCard/GsBoard0/GsBoardTime"));
  EXPECT_EQ(first["labels"]["GameServicesOverlay/GsLeaderboards/GsLeaderboardsCard/GsBoard0/GsBoardTime"], "0:01:35");
  EXPECT_EQ(first["labels"]["GameServicesOverlay/GsLeaderboards/GsLeaderboardsCard/GsBoard0/GsBoardMs"], "95250 ms");
  EXPECT_TRUE(std::filesystem::exists(dir / "game-services.sqlite")) << "the service's store beside the preferences";

  // The next start: a silent sign-in, no card; ACHIEVEMENTS opens its screen at once.
  const nlohmann::json second = run("second",
                                    "{\"repeat\": 10}\n"
                                    "{\"click\": \"button_achv\"}\n"
                                    "{\"repeat\": 5}\n",
                                    20);
  const nlohmann::json& again = second["game_services"];
  EXPECT_EQ(again["signed_in"], true);
  // The press on the achievements button found the player signed in and did not have to ask again.
  EXPECT_EQ(again["sign_ins"]["asked"], 1) << "the silent one alone";
  EXPECT_EQ(again["screen"], "achievements");
  EXPECT_EQ(again["leaderboards"]["hm_lb_level0_times"], 95250) << "kept by the service across runs";
  // Row 2 is the Doogie achievement, which the first run reported; row 0, checked after it, was
  // not among the stored ones.
  EXPECT_EQ(second["labels"]["GameServicesOverlay/GsAchievements/GsAchievementsCard/GsAchievement2/GsAchievementStatus"],
            "UNLOCKED");
  EXPECT_EQ(second["labels"]["GameServicesOverlay/GsAchievements/GsAchievementsCard/GsAchievement0/GsAchievementStatus"],
            "LOCKED");
  EXPECT_TRUE(event(second, "panel_achievements"));
  // A silent success logs no event, unlike the sign-in after a press in the first run.
  EXPECT_FALSE(event(second, "gpg_successAuth"));

  // Closed, the leaderboards the same run: one screen after the other.
  const nlohmann::json third = run("third",
                                   "{\"repeat\": 10}\n"
                                   "{\"click\": \"button_achv\"}\n"
                                   "{\"repeat\": 5}\n"
                                   "{\"click\": \"gs_close\"}\n"
                                   "{\"repeat\": 5}\n"
                                   "{\"click\": \"LeaderboardsButton\"}\n"
                                   "{\"repeat\": 5}\n",
                                   40);
  EXPECT_EQ(third["game_services"]["screen"], "leaderboards");
  // Pairs in braces make a JSON object. The counts are those of this process alone: the
  // leaderboards opened in the first run are not included.
  EXPECT_EQ(third["game_services"]["shown"], (nlohmann::json{{"leaderboards", 1}, {"achievements", 1}}));
}

TEST_F(GameServicesScript, CancelLeavesNoScreenAndAClickUnderTheCardIsRefused) {
  const nlohmann::json cancelled = run("cancel",
                                       "{\"repeat\": 10}\n"
                                       "{\"click\": \"button_achv\"}\n"
                                       "{\"repeat\": 5}\n"
                                       "{\"click\": \"gs_cancel\"}\n"
                                       "{\"repeat\": 5}\n",
                                       30);
  EXPECT_EQ(cancelled["game_services"]["signed_in"], false);
  EXPECT_TRUE(cancelled["game_services"]["screen"].is_null());
  EXPECT_TRUE(event(cancelled, "gpg_failedAuth"));
  // A cancelled sign-in leaves no mark in the preferences, so the run below meets the sign-in card
  // again.
  EXPECT_FALSE(cancelled["prefs"].contains("GPGS_OK"));

  const auto file = dir / "under.jsonl";
  write_file(file, "{\"repeat\": 10}\n{\"click\": \"button_lead\"}\n{\"repeat\": 5}\n{\"click\": \"Play\"}\n");
  // Started without run(), which expects exit code 0, whereas this script is meant to be refused.
  const BinaryOutcome r = run_binary("--headless --set consent.region=other --store '" + store + "' --script '" + file.string() + "' --frames 30");
  EXPECT_EQ(r.exit_code, 2);
  // The message names the widget in the way, here the sign-in card brought up by the click before.
  EXPECT_NE(r.out.find("covered by \"GsSignIn\""), std::string::npos) << r.out;
}

}  // namespace
}  // namespace hm::testing
