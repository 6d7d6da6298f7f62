// The congratulations panel: when the menu start opens it, the one-time claim of 1000 points,
// the celebration and the panel's close, and the rate panel it has to hide meanwhile.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "reward_panels_scene.hpp"

namespace {

using test::RewardPanels;

// What the store holds at a menu start, and whether the panel opens.
struct StartCase {
  const char* name;
  int best_times;       // of levels 0 … n−1
  bool earned_before;   // "CongratsShowPanel" already stored
  bool claimed_before;  // "Congrats_onlyOnce" already stored
  bool opens;
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class CongratsAtMenuStart : public RewardPanels, public ::testing::WithParamInterface<StartCase> {};

TEST_P(CongratsAtMenuStart, OpensOnceEveryMazeHasABestTimeUntilTheRewardIsClaimed) {
  const StartCase& c = GetParam();
  for (int level = 0; level < c.best_times; ++level) h.prefs().set_float("0HScoreLevel" + std::to_string(level), 50);
  if (c.earned_before) h.prefs().set_string("CongratsShowPanel", "");
  if (c.claimed_before) h.prefs().set_string("Congrats_onlyOnce", "");
  open(0);
  EXPECT_EQ(shown("Panel_Congrats"), c.opens);
  EXPECT_EQ(event_count("panel_congrats"), c.opens ? 1 : 0);
  // Earned is stored the first time all eight are there, and never by fewer.
  EXPECT_EQ(h.prefs().has_key("CongratsShowPanel"), c.earned_before || (c.best_times == 8 && !c.claimed_before));
}

INSTANTIATE_TEST_SUITE_P(
    Store, CongratsAtMenuStart,
    ::testing::Values(StartCase{"fresh_install", 0, false, false, false},
                      StartCase{"seven_of_eight", 7, false, false, false},
                      StartCase{"all_eight", 8, false, false, true},
                      // Earned in an earlier run, closed without claiming.
                      StartCase{"earned_earlier", 0, true, false, true},
                      StartCase{"claimed", 8, true, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RewardPanels, ClaimAddsAThousandOnceCelebratesForFourSecondsThenCloses) {
  best_times_on_all_levels();
  h.prefs().set_int("SaveTotalScore", 234);
  open(0);
  ASSERT_TRUE(shown("Panel_Congrats"));
  EXPECT_EQ(h.text_of("congrats_hedra_points"), "234");
  EXPECT_FALSE(shown("Congrats_effects"));

  click("congrats_claim_button");
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 1234);
  EXPECT_TRUE(h.prefs().has_key("Congrats_onlyOnce"));
  EXPECT_EQ(h.text_of("congrats_hedra_points"), "1234");
  EXPECT_EQ(h.text_of("hedra_points"), "1234") << "the menu's own points display";
  EXPECT_EQ(one_shots(), (std::vector<std::string>{"gems"})) << "the gem sound";
  EXPECT_TRUE(shown("Congrats_effects"));

  // A second claim (the button is greyed; the operation itself) adds nothing but is logged.
  gui().Congrats_Claim_Reward();
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 1234);
  EXPECT_EQ(event_count("panel_congrats_claimreward"), 2);
  EXPECT_EQ(one_shots().size(), 1u);

  // The celebration runs on scaled time: a stopped clock holds it.
  h.world().set_time_scale(0);
  h.step_seconds(10);
  EXPECT_TRUE(shown("Panel_Congrats"));
  h.world().set_time_scale(1);
  h.step_seconds(3.9f);
  EXPECT_TRUE(shown("Panel_Congrats"));
  h.step_seconds(0.2f);
  EXPECT_FALSE(shown("Panel_Congrats"));

  // Claimed: the next menu start keeps it closed.
  open(0);
  EXPECT_FALSE(shown("Panel_Congrats"));
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 1234);
}

TEST_F(RewardPanels, TheClaimKeepsTheTotalWithinTheStoresRange) {
  best_times_on_all_levels();
  h.prefs().set_int("SaveTotalScore", INT_MAX - 10);
  open(0);
  click("congrats_claim_button");
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), INT_MAX);
  EXPECT_EQ(h.text_of("congrats_hedra_points"), std::to_string(INT_MAX));
}

TEST_F(RewardPanels, ClosingWithoutClaimingKeepsTheRewardForTheNextMenuStart) {
  best_times_on_all_levels();
  open(0);
  click("congrats_close_button");
  EXPECT_FALSE(shown("Panel_Congrats"));
  EXPECT_FALSE(h.prefs().has_key("Congrats_onlyOnce"));
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore", 0), 0);

  open(0);
  EXPECT_TRUE(shown("Panel_Congrats"));
  press_escape();  // Esc closes it as its close button does
  EXPECT_FALSE(shown("Panel_Congrats"));
  EXPECT_TRUE(shown("Panel_Start")) << "the start view under it stays";
}

// The rate panel open when the panel opens is hidden, and comes back once when the panel
// closes, whichever way it closes first.
TEST_F(RewardPanels, TheRatePanelItHidComesBackOnceWhenItCloses) {
  best_times_on_all_levels();
  h.world().load_scene_now(0);
  hm::Object& rate = h.world().create("Panel_Rate");  // open as the menu starts
  gui().Panel_Rate = &rate;
  h.step();
  ASSERT_TRUE(shown("Panel_Congrats"));
  EXPECT_FALSE(rate.active_self());
  EXPECT_EQ(event_count("panel_rate"), 0);

  click("congrats_claim_button");
  click("congrats_close_button");  // the player does not wait for the celebration
  EXPECT_TRUE(rate.active_self());
  EXPECT_FALSE(active("Panel_Start")) << "the rate panel stands in place of the start panel";
  EXPECT_EQ(event_count("panel_rate"), 1);
  gui().Exit_Rate();  // the player closes it
  h.step_seconds(5);  // the celebration's end closes the closed panel again
  EXPECT_FALSE(rate.active_self());
  EXPECT_EQ(event_count("panel_rate"), 1);
}

TEST_F(RewardPanels, WithNoRatePanelOpenClosingOpensNone) {
  best_times_on_all_levels();
  h.world().load_scene_now(0);
  hm::Object& rate = h.world().create("Panel_Rate");
  rate.set_active(false);
  gui().Panel_Rate = &rate;
  h.step();
  click("congrats_close_button");
  EXPECT_EQ(event_count("panel_rate"), 0);
  EXPECT_FALSE(rate.active_self());
}

// A rate panel asked for while the panel is up waits for it to close, as one it had to hide.
TEST_F(RewardPanels, TheRatePanelAskedForMeanwhileOpensWhenItCloses) {
  best_times_on_all_levels();
  h.world().load_scene_now(0);
  hm::Object& rate = h.world().create("Panel_Rate");
  rate.set_active(false);
  gui().Panel_Rate = &rate;
  h.step();
  ASSERT_TRUE(shown("Panel_Congrats"));
  gui().Open_Rate();
  EXPECT_FALSE(rate.active_self());
  click("congrats_close_button");
  EXPECT_TRUE(rate.active_self());
  EXPECT_EQ(event_count("panel_rate"), 1);
}

}  // namespace
