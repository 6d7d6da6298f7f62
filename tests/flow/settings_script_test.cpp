// The whole game, headless, driven by scripts that click the menu's buttons by name as a player
// taps them: the settings panel, the credits, the shop and the rate panel, read back from
// --dump-state; and the launches counted by real starts of the game, from the menu and with a
// level started directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/app_version.hpp"
#include "prefs/temp_dir.hpp"
#include "support/binary_store_test.hpp"
#include "support/run_binary.hpp"

namespace {

struct GameRun {
  int exit_code = 0;
  std::string output;
  nlohmann::json dump;
};

class SettingsScript : public hm::testing::BinaryStoreTest {
protected:
  GameRun run(const std::string& lines, const std::string& arguments = "") {
    std::ofstream(dir / "run.jsonl") << lines;
    // Consent is beside the point here: the region without the dialog.
    const auto r = hm::testing::run_binary(store() + " --headless --set consent.region=other --script '" +
                                           (dir / "run.jsonl").string() + "' " + arguments + " --dump-state");
    GameRun out;
    out.exit_code = r.exit_code;
    out.output = r.out;
    const auto at = r.out.rfind("\n{", r.out.size() - 2);
    if (r.exit_code == 0 && at != std::string::npos) out.dump = nlohmann::json::parse(r.out.substr(at + 1));
    return out;
  }

  int times_launched() {
    const auto r = hm::testing::run_binary(store() + " prefs get TimesLaunched");
    return r.exit_code == 0 ? std::stoi(r.out) : 0;
  }

  static std::vector<std::string> event_names(const nlohmann::json& dump) {
    std::vector<std::string> names;
    for (const auto& e : dump["events"]) names.push_back(e["name"]);
    return names;
  }

  static bool active(const nlohmann::json& dump, const std::string& suffix) {
    for (const auto& path : dump["active"]) {
      const std::string p = path;
      if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0) return true;
    }
    return false;
  }
};

TEST_F(SettingsScript, EveryStartCountsALaunchFromTheMenuOrALevel) {
  EXPECT_EQ(run("{\"repeat\": 5}\n").exit_code, 0);
  EXPECT_EQ(times_launched(), 1);
  EXPECT_EQ(run("{\"repeat\": 5}\n").exit_code, 0);
  EXPECT_EQ(times_launched(), 2);
  const GameRun level = run("{\"repeat\": 5}\n", "--level 3");
  EXPECT_EQ(level.exit_code, 0) << level.output;
  EXPECT_EQ(times_launched(), 3);
}

// Settings, credits and back, the shop and back, then the rate panel from the settings and the
// high rating: the store page of the settings file is asked for and the rating stored.
TEST_F(SettingsScript, AScriptClicksThroughTheSettingsCreditsShopAndRatePanel) {
  const GameRun r = run(
      "{\"repeat\": 10}\n"
      "{\"click\": \"Button_Settings\"}\n{\"repeat\": 5}\n"
      "{\"click\": \"Button_Audio_Mute\"}\n{\"repeat\": 5}\n"
      "{\"click\": \"Button_Credits\"}\n{\"repeat\": 60}\n"
      "{\"click\": \"credits_close\"}\n{\"repeat\": 5}\n"
      "{\"click\": \"settings_close\"}\n{\"repeat\": 5}\n"
      "{\"click\": \"Open_Shop_Menu\"}\n{\"repeat\": 5}\n"
      "{\"click\": \"shop_close\"}\n{\"repeat\": 5}\n"
      "{\"click\": \"Button_Settings\"}\n{\"repeat\": 5}\n"
      "{\"click\": \"Button_RateUs\"}\n{\"repeat\": 5}\n"
      "{\"click\": \"rate_high\"}\n{\"repeat\": 5}\n",
      "--set urls.store_page=https://store.example/hedra-maze");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const nlohmann::json& d = r.dump;
  EXPECT_EQ(d["prefs"]["NeverShowRateRequest"], 1);
  EXPECT_TRUE(d["prefs"].contains("Mute"));
  EXPECT_EQ(d["labels"]["SettingsCanvas/Panel_Settings/SettingsCard/Button_Audio_Mute/Audio_Mute_Text"], "Audio OFF");
  EXPECT_EQ(d["labels"]["SettingsCanvas/Panel_Settings/SettingsCard/AppVersion_text"],
            "VER. " + std::string(hm::app_version()));
  ASSERT_EQ(d["urls"].size(), 1u) << d["urls"];
  EXPECT_EQ(d["urls"][0]["url"], "https://store.example/hedra-maze");
  const std::vector<std::string> names = event_names(d);
  std::vector<std::string> panels;
  for (const std::string& n : names) {
    if (n.rfind("panel_", 0) == 0 || n.rfind("rate_", 0) == 0) panels.push_back(n);
  }
  EXPECT_EQ(panels, (std::vector<std::string>{"panel_settings", "panel_credits", "panel_shop", "panel_settings",
                                              "panel_rate", "rate_openurl", "rate_highRateGiven"}));
  EXPECT_TRUE(active(d, "Panel_Start"));
  EXPECT_FALSE(active(d, "Panel_Rate"));
}

// The rate request of a player with a pending request and more than four minutes played. The
// first menu of a run never asks (its splash is still up); the menu the player comes back to from
// a level opens on the rate panel, and the low rating closes it for good.
TEST_F(SettingsScript, TheRateRequestOpensTheMenuOnTheRatePanel) {
  set_pref("ShowRateRequest", "string", "show");
  set_pref("Time_InGame", "int", "7");
  set_pref("Controls_Joystick", "string", "cojo");
  const std::string first_menu = "{\"repeat\": 10}\n";
  const std::string back_from_a_level =
      "{\"repeat\": 300}\n{\"click\": \"Play_Button\"}\n{\"repeat\": 10}\n{\"tap\": \"L1\"}\n{\"repeat\": 90}\n"
      "{\"click\": \"Hub_GUI_pause\"}\n{\"repeat\": 10}\n{\"click\": \"Hub_Pause_MainMenu\"}\n{\"repeat\": 90}\n";
  GameRun r = run(first_menu);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_FALSE(active(r.dump, "Panel_Rate")) << "the first menu of a run asked";

  r = run(back_from_a_level);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(active(r.dump, "Panel_Rate"));
  EXPECT_FALSE(r.dump["prefs"].contains("ShowRateRequest"));

  set_pref("ShowRateRequest", "string", "show");
  r = run(back_from_a_level + "{\"click\": \"rate_low\"}\n{\"repeat\": 200}\n");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.dump["prefs"]["NeverShowRateRequest"], 0);
  EXPECT_FALSE(active(r.dump, "Panel_Rate"));

  set_pref("ShowRateRequest", "string", "show");
  r = run(back_from_a_level);
  EXPECT_FALSE(active(r.dump, "Panel_Rate")) << "rated: never asked again";
}

TEST_F(SettingsScript, VersionFlagSaysTheSameVersion) {
  const auto r = hm::testing::run_binary("--version");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "hedra-maze " + std::string(hm::app_version()) + "\n");
}

}  // namespace
