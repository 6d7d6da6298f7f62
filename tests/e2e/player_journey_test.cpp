// A new player's first session, played through the game binary with nothing but the player's own
// input: clicks on buttons, taps on the menu's 3D objects, or keys alone. Each journey goes from
// the menu through the character chooser (a purchase with hedra points, a character, a shirt),
// the level chooser and the control choice into a level, pauses, and goes back to the menu; the
// state dump at the end shows what the player did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "prefs/temp_dir.hpp"
#include "support/run_binary.hpp"

namespace {

using nlohmann::json;

// One script line per entry; {"repeat": N} lines give the game time to act between inputs.
std::string script_of(std::initializer_list<json> lines) {
  std::string text;
  for (const json& line : lines) text += line.dump() + "\n";
  return text;
}

json wait(int frames) { return {{"repeat", frames}}; }
json click(const char* name) { return {{"click", name}}; }
json tap(const char* name) { return {{"tap", name}}; }
json key(const char* name) { return {{"key", name}}; }

class PlayerJourney : public ::testing::Test {
protected:
  hm::testing::TempDir dir;
  std::string store = "--store '" + (dir.path() / "prefs.sqlite").string() + "'";

  void SetUp() override {
    // Two levels' worth of points and then some: enough for the Doogie.
    ASSERT_EQ(hm::testing::run_binary(store + " prefs set SaveTotalScore int 1200").exit_code, 0);
  }

  // Runs the script for `frames` frames and returns the state dump.
  json play(const std::string& script, long frames, const std::string& extra = "--headless",
            const std::string& prefix = "") {
    const auto file = dir.path() / "journey.jsonl";
    std::ofstream(file) << script;
    const auto outcome = hm::testing::run_binary(extra + " " + store + " --script '" + file.string() + "' --frames " +
                                                 std::to_string(frames) + " --dump-state",
                                                 prefix);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    return dump_in(outcome.out);
  }

  // The state dump's line in a run's output (the window adds a line of its own after it).
  static json dump_in(const std::string& out) {
    const auto start = out.rfind("\n{\"prefs\"");
    if (start == std::string::npos) {
      ADD_FAILURE() << "no state dump in:\n" << out;
      return json::object();
    }
    const auto end = out.find('\n', start + 1);
    return json::parse(out.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1), nullptr, false);
  }

  static std::vector<std::string> event_names(const json& dump) {
    std::vector<std::string> names;
    for (const json& event : dump["events"]) names.push_back(event["name"]);
    return names;
  }
};

// What both journeys leave behind: the Doogie bought and chosen, the control mode chosen on the
// way into level 2, and the menu again after the pause.
void expect_the_first_session(const json& dump, const char* mode_key) {
  EXPECT_EQ(dump["scene"]["name"], "menu");
  EXPECT_EQ(dump["time_scale"], 1.0);
  const json& prefs = dump["prefs"];
  EXPECT_EQ(prefs["SaveTotalScore"], 100) << "1200 less the Doogie's 1100";
  EXPECT_EQ(prefs["Unlocked_Doogie"], "UnDo");
  EXPECT_EQ(prefs["Instantiate_Doogie"], "InDo");
  EXPECT_TRUE(prefs.contains(mode_key)) << prefs.dump();
}

std::string mouse_journey() {
  // The consent dialog of a fresh install first: personalised ads on, analytics left off.
  return script_of({wait(10), click("consent_personalised_ads"), wait(2), click("consent_accept"), wait(10),
                    click("Open_Characters"), wait(10), tap("A44Doogie_unlock"), wait(5), tap("A44Doogie_play"),
                    wait(10), click("Open_Characters"), wait(10), tap("A0Maze_Brazil"), wait(5), click("Exit_Characters"),
                    wait(5), click("Play_Button"), wait(10), tap("L2"), wait(5), click("Controls_Swipe"), wait(2),
                    click("Choose_Level"), wait(90), click("Hub_GUI_pause"), wait(10), click("Hub_Pause_MainMenu"), wait(90)});
}

TEST_F(PlayerJourney, WithTheMouseAlone) {
  const json dump = play(mouse_journey(), 400);
  expect_the_first_session(dump, "Controls_Swipe");
  EXPECT_EQ(dump["prefs"]["Instantiate_Brazil"], "InBraz");
  // Every event of the way, in order, after the consent the player gave with analytics off; the
  // first Play reports the consent status.
  EXPECT_EQ(event_names(dump), (std::vector<std::string>{"game_charUnlock_Doogie", "game_charDoogie",
                                                           "game_charMazerBrazil", "cmp_status_Obtained",
                                                           "panel_controlsChoose", "game_swipe",
                                                           "game_loadlevel_2", "game_level1", "panel_pause", "game_exitToMenu",
                                                          "game_loadlevel_0"}));
  EXPECT_EQ(dump["prefs"]["GDPR_Accept"], "gacc");
  EXPECT_EQ(dump["prefs"]["GDPR_PersonalAds"], 1);
  EXPECT_EQ(dump["prefs"]["GDPR_Analytics"], 0);
  EXPECT_EQ(dump["consent"]["choices"], (json{{"personalised_ads", true}, {"analytics", false}}));
}

// The arrows move the focus over the buttons and the 3D objects, Enter activates, Esc pauses.
// The first arrow only shows where the focus is; a panel that opens puts it on its first choice.
std::string keyboard_journey() {
  return script_of({// The consent dialog of a fresh install: the first key shows the focus on the first
                    // toggle; down to the analytics toggle, down to "Accept selected", right to
                    // "Accept all", take it.
                    wait(10), key("down"), wait(5), key("down"), wait(5), key("down"), wait(5), key("right"), wait(5),
                    key("enter"), wait(10),
                    // Start panel: the focus on Play; down to "Characters", in.
                    key("down"), wait(5), key("enter"), wait(10),
                    // The focus starts on the first runner; right to the locked Doogie, buy it (the
                    // focus stays on it, now to be chosen), choose it: back to the start panel.
                    key("right"), wait(5), key("right"), wait(5), key("right"), wait(5), key("right"), wait(5),
                    key("enter"), wait(5), key("enter"), wait(10),
                    // Play (focused again), then level 2, right of level 1 where the chooser starts.
                    key("enter"), wait(10), key("right"), wait(5), key("enter"), wait(10),
                    // The control choice: the joystick, then play.
                    key("enter"), wait(5), key("down"), wait(5), key("enter"), wait(300),
                    // In the level: pause, then down to "Main menu".
                    key("escape"), wait(10), key("down"), wait(5), key("enter"), wait(300)});
}

TEST_F(PlayerJourney, WithTheKeyboardAlone) {
  const json dump = play(keyboard_journey(), 900);
  expect_the_first_session(dump, "Controls_Joystick");
  const auto names = event_names(dump);
  for (const char* expected : {"game_charUnlock_Doogie", "game_charDoogie", "game_joystick", "game_loadlevel_2",
                               "panel_pause", "game_exitToMenu"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected << " missing";
  }
}

// The same keys in the real window: what the headless test bed shows is what a player gets.
TEST_F(PlayerJourney, WithTheKeyboardAloneInTheWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  const json dump = play(keyboard_journey(), 900, "--no-vsync --windowed 1280x720", hm::testing::kWindowRunPrefix);
  expect_the_first_session(dump, "Controls_Joystick");
}

// Taps on the menu's 3D objects in the window with its 3D scene drawn at three quarters of the
// window's size and stretched: input and picking stay in the window's pixels.
TEST_F(PlayerJourney, WithTheMouseAloneInTheWindowAtThreeQuartersScale) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  const json dump = play(mouse_journey(), 400, "--no-vsync --windowed 1280x720 --render-scale 0.75", hm::testing::kWindowRunPrefix);
  expect_the_first_session(dump, "Controls_Swipe");
  EXPECT_EQ(dump["prefs"]["Instantiate_Brazil"], "InBraz");
}

// The end panel's "Next level" takes the player on; the bot runs level 1 to its exit first.
TEST_F(PlayerJourney, TheEndPanelLeadsToTheNextLevel) {
  const auto file = dir.path() / "next.jsonl";
  std::ofstream(file) << script_of({wait(6600), click("Hub_End_PlayNextLevel"), wait(90)});
  const auto outcome = hm::testing::run_binary("--headless --level 1 --bot " + store + " --script '" + file.string() +
                                               "' --frames 6700 --dump-state");
  ASSERT_EQ(outcome.exit_code, 0) << outcome.out;
  const json dump = dump_in(outcome.out);
  EXPECT_EQ(dump["scene"]["index"], 2) << "level 2, build index 2";
  EXPECT_TRUE(dump["prefs"].contains("0HScoreLevel0")) << "level 1 was finished first";
}

}  // namespace
