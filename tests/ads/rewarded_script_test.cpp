// The whole game, headless, with the ads on: scripted runs ask for rewarded videos the player's
// way on the desktop ad network and read the outcome from --dump-state. The menu's watch object
// in the character view gives 10 points for a video watched to its end, nothing for one closed
// early or when no video loads; the help path's panel gives its credits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

namespace {

struct GameRun {
  int exit_code = 0;
  std::string output;
  nlohmann::json dump;
};

// Runs the game with the ads on (consent and the remote switch stored, plus `prefs`) and the
// script `lines`, and returns its state dump.
GameRun run_with_ads(const std::string& name, const std::vector<std::string>& prefs, const std::string& lines,
                 const std::string& arguments) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hm-rewarded-" + name + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string store = "--store '" + (dir / "prefs.sqlite").string() + "'";
  std::vector<std::string> sets{"GDPR_Accept string gacc", "RCONF_IRONSOURCE_ENABLED string rciron"};
  sets.insert(sets.end(), prefs.begin(), prefs.end());
  GameRun run;
  for (const std::string& set : sets) {
    const auto r = hm::testing::run_binary(store + " prefs set " + set);
    if (r.exit_code != 0) {
      run.exit_code = r.exit_code;
      run.output = r.out;
      return run;
    }
  }
  std::ofstream(dir / "run.jsonl") << lines;
  // Consent is stored and beside the point here: a region without the consent dialog.
  const auto r = hm::testing::run_binary(store + " --headless --set consent.region=other --script '" +
                                         (dir / "run.jsonl").string() + "' " + arguments + " --dump-state");
  std::filesystem::remove_all(dir);
  run.exit_code = r.exit_code;
  run.output = r.out;
  const auto at = r.out.rfind("\n{", r.out.size() - 2);
  if (r.exit_code == 0 && at != std::string::npos) run.dump = nlohmann::json::parse(r.out.substr(at + 1));
  return run;
}

long events_named(const nlohmann::json& dump, const std::string& name) {
  long n = 0;
  for (const auto& e : dump["events"]) n += e["name"] == name;
  return n;
}

bool active(const nlohmann::json& dump, const std::string& last_part) {
  for (const auto& path : dump["active"]) {
    const std::string p = path;
    if (p.size() >= last_part.size() && p.compare(p.size() - last_part.size(), last_part.size(), last_part) == 0) return true;
  }
  return false;
}

// What the player does once the video is asked for: nothing for 15.5 s (the card to its end),
// or the card's close button after 5 s.
struct MenuCase {
  const char* name;
  const char* after_the_ask;
  const char* settings;
  int hedra;
  const char* reward_event;  // logged once, or null for none
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuWatchRun : public testing::TestWithParam<MenuCase> {};

TEST_P(MenuWatchRun, TheWatchObjectGivesPointsOnlyForAVideoWatchedToItsEnd) {
  const MenuCase& c = GetParam();
  const std::string lines = std::string("{\"repeat\": 120}\n{\"click\": \"Characters\"}\n{\"repeat\": 60}\n") +
                            "{\"tap\": \"A6_watch\"}\n" + c.after_the_ask;
  const GameRun run = run_with_ads(c.name, {"SaveTotalScore int 25"}, lines, std::string(c.settings) + " --frames 1200");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const nlohmann::json& d = run.dump;
  EXPECT_EQ(d["prefs"]["SaveTotalScore"], c.hedra) << d["prefs"].dump();
  EXPECT_EQ(d["rewards"]["myRewardIs"], "extrapoints");
  EXPECT_EQ(d["rewards"]["handler"], true);
  EXPECT_EQ(d["ads"]["showing"], nullptr) << "the card has gone";
  EXPECT_EQ(events_named(d, "ad_rewardedReward_extraPoints"), c.reward_event ? 1 : 0) << d["events"].dump();
  EXPECT_EQ(events_named(d, "panel_noInternet"), std::string(c.name) == "NoVideo" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, MenuWatchRun,
    testing::Values(MenuCase{"WatchedToTheEnd", "{\"repeat\": 930}\n", "", 35, "ad_rewardedReward_extraPoints"},
                    MenuCase{"ClosedEarly", "{\"repeat\": 300}\n{\"click\": \"ad_close\"}\n{\"repeat\": 600}\n", "", 25, nullptr},
                    MenuCase{"NoVideo", "{\"repeat\": 930}\n", "--set ads.fill.rewarded=0", 25, nullptr}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// In a level without a help-path credit the button offers more for a video; watched to its end,
// the credits come and the offer closes.
TEST(HelpPathRun, TheVideoFromThePanelGivesTheCredits) {
  const GameRun run = run_with_ads(
      "helppath", {"RCONF_HELPPATH_UNLOCKS string 0", "ShowHelpCap int 0"},
      "{\"repeat\": 60}\n{\"click\": \"HelpPathButton\"}\n{\"repeat\": 3}\n{\"click\": \"ButtonHelpPathVideo\"}\n"
      "{\"repeat\": 930}\n",
      "--level 2 --frames 1100");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const nlohmann::json& d = run.dump;
  EXPECT_EQ(d["help_path"]["credits"], 2);
  EXPECT_EQ(d["help_path"]["button"], "x 2");
  EXPECT_FALSE(active(d, "/Panel_HelpPath"));
  EXPECT_EQ(d["rewards"]["myRewardIs"], "helppath");
  EXPECT_EQ(d["ads"]["rewarded"]["granted"], nlohmann::json::array({"Rewarded_HelpPath_LevelID_2"}));
  EXPECT_EQ(events_named(d, "ad_rewardedReward_helppath_id_2"), 1);
}

// The three kinds whose videos are asked for from the reward panels, watched to their end: the
// need-more-points panel's 10 points, the remove-banners popup's banners off for the run, and the
// one-time offer's trial of the item offered.
TEST(PanelVideoRuns, TheNeedMorePanelsVideoGivesTenPointsAndClosesIt) {
  const GameRun run = run_with_ads(
      "needmore", {"SaveTotalScore int 5"},
      "{\"repeat\": 120}\n{\"click\": \"Characters\"}\n{\"repeat\": 60}\n{\"tap\": \"A2African_unlock\"}\n"
      "{\"repeat\": 30}\n{\"click\": \"Button_needmoregems_RV\"}\n{\"repeat\": 930}\n",
      "--frames 1200");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const nlohmann::json& d = run.dump;
  EXPECT_EQ(d["prefs"]["SaveTotalScore"], 15);
  EXPECT_FALSE(active(d, "/Panel_needmoregems"));
  EXPECT_EQ(d["rewards"]["myRewardIs"], "extrapointsIneed");
  EXPECT_EQ(events_named(d, "ad_rewardedReward_extraPoints_needmore"), 1);
}

TEST(PanelVideoRuns, TheRemoveBannersPopupsVideoTakesTheBannerAwayForTheRun) {
  const GameRun run = run_with_ads(
      "rembads", {"RCONF_REMBADS_POPUP_ENABLER string rcrembadsen", "RCONF_TIMER_REMBADS_POPUP string 2"},
      "{\"repeat\": 240}\n{\"click\": \"rembads_video_button\"}\n{\"repeat\": 930}\n", "--level 2 --frames 1250");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const nlohmann::json& d = run.dump;
  EXPECT_FALSE(active(d, "/rembads_panel"));
  EXPECT_EQ(d["ads"]["banner"]["shown"], false);
  EXPECT_EQ(d["rewards"]["myRewardIs"], "rembads");
  EXPECT_EQ(d["ads"]["rewarded"]["granted"], nlohmann::json::array({"Rewarded_RemoveBannerAds"}));
  EXPECT_EQ(events_named(d, "ad_rewardedReward_rembads_id_2"), 1);
}

TEST(PanelVideoRuns, TheOffersVideoGrantsTheTrialAndOpensTheChooser) {
  const GameRun run = run_with_ads(
      "offer",
      {"RCONF_TEST_OFFERS string rcto", "TimesLaunched int 3", "Unlocked_African string x", "Unlocked_Doogie string x",
       "Unlocked_Voxelkin string x", "Unlocked_Shield string x", "Unlocked_SS string x"},
      // Play once the start-up splash has run its 4.5 s: the offer waits for it.
      "{\"repeat\": 300}\n{\"click\": \"Play_Button\"}\n{\"repeat\": 30}\n{\"click\": \"testoffer_video_button\"}\n"
      "{\"repeat\": 930}\n",
      "--frames 1400");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const nlohmann::json& d = run.dump;
  EXPECT_FALSE(active(d, "/testOfferPanel"));
  EXPECT_TRUE(active(d, "/Panel_ChooseLevel/ChooseLevelCanvas/ChooseLevelTitle")) << "the level chooser";
  EXPECT_EQ(d["prefs"]["Instantiate_Devil"], "InDe") << "the devil runs the next level: " << d["prefs"].dump();
  EXPECT_FALSE(d["prefs"].contains("Unlocked_Ghost")) << "on trial, not bought";
  EXPECT_EQ(d["rewards"]["myRewardIs"], "offer");
  EXPECT_EQ(events_named(d, "ad_rewardedReward_offer_Character_devil"), 1);
}

}  // namespace
