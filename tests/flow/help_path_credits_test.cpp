// The help path's credits: the top-up once per process at the first controller, the remote
// starting amount and reward and what happens with texts that are not whole numbers, and the
// analytics of a press.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "flow/script_hub.hpp"
#include "flow_scene.hpp"
#include "platform/core/log.hpp"

namespace {

class HelpPathCredits : public test::FlowScene {
protected:
  void SetUp() override {
    FlowScene::SetUp();
    hm::log::set_quiet(true);
  }
  void TearDown() override { hm::log::set_quiet(false); }
  int credits() { return h.prefs().get_int("ShowHelpCap"); }
};

struct TopUp {
  const char* name;
  std::optional<int> stored;
  const char* remote_start;  // null: no remote value
  int after;
};
void PrintTo(const TopUp& c, std::ostream* out) { *out << c.name; }

class HelpPathTopUp : public HelpPathCredits, public testing::WithParamInterface<TopUp> {};

TEST_P(HelpPathTopUp, TheFirstControllerOfALaunchTopsUpWithoutLowering) {
  const TopUp& c = GetParam();
  if (c.stored) h.prefs().set_int("ShowHelpCap", *c.stored);
  if (c.remote_start) h.prefs().set_string("RCONF_HELPPATH_UNLOCKS", c.remote_start);
  open(0);
  EXPECT_EQ(credits(), c.after);
  EXPECT_TRUE(game::GUIController::doOnceRenewHelppath.get());
}

INSTANTIATE_TEST_SUITE_P(
    Launches, HelpPathTopUp,
    testing::Values(TopUp{"first_launch", std::nullopt, nullptr, 2}, TopUp{"five_stays_five", 5, nullptr, 5},
                    TopUp{"none_left_becomes_two", 0, nullptr, 2}, TopUp{"below_zero_becomes_two", -3, nullptr, 2},
                    TopUp{"remote_start_three", 1, "3", 3}, TopUp{"remote_start_zero_keeps_one", 1, "0", 1},
                    TopUp{"bad_remote_start_keeps_the_default", 0, "abc", 2}),
    [](const testing::TestParamInfo<TopUp>& p) { return std::string(p.param.name); });

TEST_F(HelpPathCredits, OnlyTheFirstControllerOfAProcessTopsUpAndARestartDoesAgain) {
  open(0);
  ASSERT_EQ(credits(), 2);
  h.prefs().set_int("ShowHelpCap", 0);  // spent in this launch
  open(1);
  open(0);
  EXPECT_EQ(credits(), 0) << "later controllers of the same launch leave the count alone";

  hm::reset_process_state();  // the app closed and started again, on the same store
  open(1);
  EXPECT_EQ(credits(), 2);
}

TEST_F(HelpPathCredits, TheMenuHasNoButtonToShow) {
  open(0);
  gui().Help_Path_Button_Show();  // what a change of video availability calls, in any scene
  gui().Help_Path_Button_Hide_Check();
  EXPECT_EQ(credits(), 2);
}

// "helppath_used_all" says the press found no credit; only a press that found at most 0 says so.
TEST_F(HelpPathCredits, UsedAllIsLoggedOnlyWhenThePressFoundNoCredit) {
  struct Case {
    int before;
    long used_all;
  };
  level_help_button = true;
  for (const Case c : {Case{2, 0}, Case{1, 0}, Case{0, 1}, Case{-1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.before << " credits before");
    open(2);
    h.prefs().set_int("ShowHelpCap", c.before);
    const long displayed = event_count("helppath_displayed"), used_all = event_count("helppath_used_all");
    gui().HelpPath_VisibleForCredit();
    EXPECT_EQ(credits(), c.before - 1);
    EXPECT_EQ(event_count("helppath_displayed") - displayed, 1);
    EXPECT_EQ(event_count("helppath_used_all") - used_all, c.used_all);
    EXPECT_TRUE(active("HelpPath"));
    EXPECT_FALSE(active("HelpPathButton"));
  }
}

TEST_F(HelpPathCredits, ACreditSpentWhileThePanelIsOpenClosesIt) {
  level_help_button = true;
  h.prefs().set_string("RCONF_HELPPATH_UNLOCKS", "0");
  open(2);
  gui().Open_Help_Path_Panel();
  ASSERT_TRUE(active("Panel_HelpPath"));
  h.prefs().set_int("ShowHelpCap", 1);
  ad->calls.clear();
  gui().Open_Help_Path_Panel();
  EXPECT_FALSE(active("Panel_HelpPath"));
  EXPECT_EQ(ad_count("show_banner"), 1);
  EXPECT_TRUE(active("HelpPath"));
}

// The remote values are decimal texts. One that is not a whole number (or too large to count
// credits in) keeps the default of 2, and the log names the key and the text.
TEST_F(HelpPathCredits, RemoteValuesThatAreNotWholeNumbersKeepTheDefault) {
  struct Case {
    const char* text;
    int value;
    bool warned;
  };
  open(0);
  for (const Case c : {Case{"3", 3, false}, Case{"0", 0, false}, Case{"-1", -1, false}, Case{"12", 12, false},
                       Case{"abc", 2, true}, Case{"", 2, true}, Case{"2x", 2, true}, Case{"2.5", 2, true},
                       Case{" 2", 2, true}, Case{"+3", 2, true}, Case{"99999999999", 2, true}}) {
    for (const char* key : {"RCONF_HELPPATH_UNLOCKS", "RCONF_HELPPATH_REWARD"}) {
      SCOPED_TRACE(testing::Message() << key << " = \"" << c.text << "\"");
      hm::log::clear();
      h.prefs().set_string(key, c.text);
      const bool start = std::string_view(key) == "RCONF_HELPPATH_UNLOCKS";
      EXPECT_EQ(start ? gui().HelpPath_GetRCONF_StartUnlocks() : gui().HelpPath_GetRCONF_Reward(), c.value);
      EXPECT_EQ(hm::log::contains(std::string(key) + " = \"" + c.text + "\""), c.warned);
      h.prefs().delete_key(key);
    }
  }
  h.prefs().set_int("RCONF_HELPPATH_REWARD", 4);  // stored as a number by hand
  EXPECT_EQ(gui().HelpPath_GetRCONF_Reward(), 4);
  EXPECT_EQ(gui().HelpPath_GetRCONF_StartUnlocks(), 2) << "absent";
}

TEST_F(HelpPathCredits, ThePanelOffersTheRemoteRewardAndTheVideoAddsIt) {
  level_help_button = true;
  h.prefs().set_string("RCONF_HELPPATH_UNLOCKS", "0");
  h.prefs().set_string("RCONF_HELPPATH_REWARD", "5");
  ad->rewarded_is_available = true;
  open(4);
  auto& hub = h.world().create("Hub").add<game::ScriptHub>();
  hub.Hub_HelpPath_Button();
  EXPECT_EQ(h.text_of("HelpPath_RewardedUnlocks_text"),
            "<COLOR=YELLOW> WATCH A</COLOR> VIDEO TO <COLOR=RED>GET +5 </COLOR>EXTRA<COLOR=YELLOW> HINTS NOW!</COLOR>");
  hub.Hub_HelpPath_GetMore();
  EXPECT_EQ(ad_count("show_rewarded Rewarded_HelpPath_LevelID_4"), 1);
  watch_video_to_end("Rewarded_HelpPath_LevelID_4");
  EXPECT_EQ(credits(), 5);
  EXPECT_EQ(h.text_of("HelpPathLeft_text"), "x 5");
}

}  // namespace
