// The launch counter, the minutes counted in levels and the rate request with its panel, on the
// menu as the game builds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/settings_menu_scene.hpp"
#include "platform/core/settings.hpp"
#include "platform/prefs/preferences.hpp"
#include "services/game_launcher_counter.hpp"
#include "services/rate_requester.hpp"

namespace {

using test::ServicePanels;
using Events = std::vector<std::string>;

// ---------------------------------------------------------------- launches

// Each start of the app counts once, however often the menu loads in it; the count survives
// restarts (the store does, the process state does not).
TEST_F(ServicePanels, EachStartOfTheAppCountsOneLaunch) {
  EXPECT_FALSE(h.prefs().has_key("TimesLaunched"));
  open_menu();
  EXPECT_EQ(h.prefs().get_int("TimesLaunched", 0), 1);
  ASSERT_NE(game::GameLauncherCounter::Instance->get(), nullptr);
  EXPECT_EQ(game::GameLauncherCounter::Instance->get()->launchCount, 1);

  h.world().load_scene_now(1);  // a level and back: the counter stays, the menu's copy goes
  h.step();
  open_menu();
  open_menu();
  EXPECT_EQ(h.prefs().get_int("TimesLaunched", 0), 1);

  for (int restart = 2; restart <= 3; ++restart) {
    hm::reset_process_state();  // the app was closed and started again
    open_menu();
    EXPECT_EQ(h.prefs().get_int("TimesLaunched", 0), restart);
    EXPECT_EQ(game::GameLauncherCounter::Instance->get()->launchCount, restart);
  }
}

TEST_F(ServicePanels, ACountAtTheTopOfTheRangeStaysThere) {
  h.prefs().set_int("TimesLaunched", 2147483647);
  open_menu();
  EXPECT_EQ(h.prefs().get_int("TimesLaunched", 0), 2147483647);
}

// ---------------------------------------------------------------- minutes in levels

struct MinutesCase {
  float seconds;
  int minutes;
};

class MinutesOfAVisit : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(MinutesOfAVisit, RoundToTheNearestWithHalvesToEven) {
  EXPECT_EQ(game::timeInGame::minutes_of(GetParam().seconds), GetParam().minutes);
}

INSTANTIATE_TEST_SUITE_P(Table, MinutesOfAVisit,
                         ::testing::Values(MinutesCase{0, 0}, MinutesCase{29, 0}, MinutesCase{30, 0}, MinutesCase{31, 1},
                                           MinutesCase{89, 1}, MinutesCase{90, 2}, MinutesCase{91, 2},
                                           MinutesCase{150, 2}, MinutesCase{210, 4}, MinutesCase{-5, 0}),
                         [](const ::testing::TestParamInfo<MinutesCase>& param_info) {
                           const int s = static_cast<int>(param_info.param.seconds);
                           return (s < 0 ? "minus" + std::to_string(-s) : std::to_string(s)) + "s";
                         });

// A level visit adds its minutes to both totals when the level is left; the menu adds none.
TEST_F(ServicePanels, LeavingALevelAddsItsMinutesToBothTotals) {
  h.prefs().set_int("Time_InGame", 3);
  open_menu();
  h.world().load_scene_now(1);
  h.step_seconds(96);  // the last sample sees 95 or 96 s: 2 minutes
  open_menu();
  EXPECT_EQ(h.prefs().get_int("Time_InGame", -1), 5);
  EXPECT_EQ(h.prefs().get_int("Time_InGame_Rate", -1), 2);

  h.step_seconds(120);  // the menu counts nothing
  h.world().load_scene_now(1);
  h.step();
  EXPECT_EQ(h.prefs().get_int("Time_InGame", -1), 5);
  EXPECT_EQ(h.prefs().get_int("Time_InGame_Rate", -1), 2);
}

// The clock stopped by the pause panel is not play: 20 s, a 100 s pause, 20 s is one minute.
TEST_F(ServicePanels, TimeUnderThePauseIsNotCounted) {
  h.world().load_scene_now(1);
  h.step_seconds(20.5f);
  h.world().set_time_scale(0);
  h.step_seconds(100);
  h.world().set_time_scale(1);
  h.step_seconds(20);
  open_menu();
  EXPECT_EQ(h.prefs().get_int("Time_InGame", -1), 1);
}

// ---------------------------------------------------------------- the request

struct RequestCase {
  const char* name;
  int time_in_game;        // minutes stored; -1: none
  bool pending;            // "ShowRateRequest" stored
  bool never;              // "NeverShowRateRequest" stored
  bool splash_done;
  bool shown;
};

class MenuRateRequest : public ServicePanels, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(MenuRateRequest, OpensThePanelOnlyWhenAllConditionsHold) {
  const RequestCase& c = GetParam();
  if (c.time_in_game >= 0) h.prefs().set_int("Time_InGame", c.time_in_game);
  if (c.pending) h.prefs().set_string("ShowRateRequest", "show");
  if (c.never) h.prefs().set_int("NeverShowRateRequest", 0);
  game::splash_screen::normalSplashDone = c.splash_done;
  open_menu();
  EXPECT_EQ(shown("Panel_Rate"), c.shown);
  EXPECT_EQ(shown("Panel_Start"), !c.shown);
  EXPECT_EQ(event_count("rate_reminder"), c.shown ? 1 : 0);
  // Shown, the request is used up; not shown, it waits for a later menu.
  EXPECT_EQ(h.prefs().has_key("ShowRateRequest"), c.pending && !c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuRateRequest,
    ::testing::Values(RequestCase{"FiveMinutes", 5, true, false, true, true},
                      RequestCase{"ExactlyFourMinutesIsNotMore", 4, true, false, true, false},
                      RequestCase{"NoMinutesStored", -1, true, false, true, false},
                      RequestCase{"NoRequestPending", 9, false, false, true, false},
                      RequestCase{"RatedBefore", 9, true, true, true, false},
                      RequestCase{"NoSplashNoConsent", 9, true, false, false, false}),
    [](const ::testing::TestParamInfo<RequestCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(ServicePanels, TheReminderOpensThePanelAndLogsInOrder) {
  h.prefs().set_int("Time_InGame", 12);
  h.prefs().set_string("ShowRateRequest", "show");
  open_menu();
  ASSERT_TRUE(shown("Panel_Rate"));
  const Events all = events();
  const auto panel = std::find(all.begin(), all.end(), "panel_rate");
  ASSERT_NE(panel, all.end());
  ASSERT_NE(panel + 1, all.end());
  EXPECT_EQ(*(panel + 1), "rate_reminder");

  // Closed without a rating: nothing stored, the next qualifying level end may ask again.
  click("rate_close");
  EXPECT_FALSE(shown("Panel_Rate"));
  EXPECT_TRUE(shown("Panel_Start"));
  EXPECT_FALSE(h.prefs().has_key("NeverShowRateRequest"));
  EXPECT_EQ(event_count("rate_notGivenThisTime"), 1);
  open_menu();
  EXPECT_FALSE(shown("Panel_Rate")) << "the request was used up";
}

// The congratulations panel opens first at the same menu start: the rate panel waits under it
// and opens once it closes.
TEST_F(ServicePanels, TheRequestWaitsForTheCongratulationsPanel) {
  for (int level = 0; level < 8; ++level) h.prefs().set_float("0HScoreLevel" + std::to_string(level), 50);
  h.prefs().set_int("Time_InGame", 9);
  h.prefs().set_string("ShowRateRequest", "show");
  open_menu();
  EXPECT_TRUE(shown("Panel_Congrats"));
  EXPECT_FALSE(shown("Panel_Rate"));
  EXPECT_EQ(event_count("rate_reminder"), 1);
  click("congrats_close_button");
  EXPECT_TRUE(shown("Panel_Rate"));
  EXPECT_FALSE(shown("Panel_Start"));
  EXPECT_EQ(event_count("panel_rate"), 1);
}

TEST_F(ServicePanels, ClosingDeletesAPendingRequest) {
  open_menu();
  gui().Open_Rate();
  h.prefs().set_string("ShowRateRequest", "show");  // a level end meanwhile, in another scene
  click("rate_close");
  EXPECT_FALSE(h.prefs().has_key("ShowRateRequest"));
}

// ---------------------------------------------------------------- ratings

TEST_F(ServicePanels, TheHighRatingOpensTheStorePageOfTheSettings) {
  ASSERT_EQ(hm::settings(h.world()).set("urls.store_page=https://store.example/app/hedra-maze?ref=rate"), "");
  open_menu();
  gui().Open_Rate();
  h.step();
  const std::size_t before = events().size();
  click("rate_high");
  EXPECT_EQ(urls_opened(), std::vector<std::string>{"https://store.example/app/hedra-maze?ref=rate"});
  EXPECT_EQ(events_since(before), (Events{"rate_openurl", "rate_highRateGiven"}));
  EXPECT_EQ(h.prefs().get_int("NeverShowRateRequest", -1), 1);
  EXPECT_FALSE(shown("Panel_Rate"));
  EXPECT_TRUE(shown("Panel_Start"));
  EXPECT_FALSE(shown("nointernet_panel"));
}

TEST_F(ServicePanels, TheHighRatingAfterALowOneSaysSoAndTurnsTheValueToOne) {
  open_menu();
  gui().Open_Rate();
  h.step();
  click("rate_low");
  EXPECT_EQ(h.prefs().get_int("NeverShowRateRequest", -1), 0);
  h.step_seconds(3);
  gui().Open_Rate();
  h.step();
  const std::size_t before = events().size();
  click("rate_high");
  EXPECT_EQ(events_since(before), (Events{"rate_highRateGivenAfterLowRate", "rate_openurl", "rate_highRateGiven"}));
  EXPECT_EQ(h.prefs().get_int("NeverShowRateRequest", -1), 1);
}

// The low rating thanks the player on the 2 s popup the first time only; the popup's own
// texts come back for the next time a video is missing.
TEST_F(ServicePanels, TheLowRatingPopupShowsOnlyTheFirstTime) {
  open_menu();
  const std::string no_video = h.text_of("NoVideoText").value_or("");
  gui().Open_Rate();
  h.step();
  const std::size_t before = events().size();
  click("rate_low");
  EXPECT_TRUE(shown("nointernet_panel"));
  EXPECT_NE(h.text_of("NoVideoTitle").value_or("").find("Thank you"), std::string::npos);
  EXPECT_FALSE(shown("Panel_Rate"));
  EXPECT_TRUE(shown("Panel_Start"));
  h.step_seconds(2.2f);
  EXPECT_FALSE(shown("nointernet_panel"));
  EXPECT_EQ(events_since(before), (Events{"rate_lowRateGiven", "panel_noInternet"}));
  EXPECT_EQ(h.text_of("NoVideoText").value_or(""), no_video);

  gui().Open_Rate();
  h.step();
  click("rate_low");
  EXPECT_FALSE(shown("nointernet_panel"));
  EXPECT_EQ(event_count("panel_noInternet"), 1);
  EXPECT_EQ(event_count("rate_lowRateGiven"), 2);
  EXPECT_EQ(h.prefs().get_int("NeverShowRateRequest", -1), 0);
}

TEST_F(ServicePanels, EscClosesTheRatePanelLikeItsCloseButton) {
  open_menu();
  gui().Open_Rate();
  h.step();
  h.press("pause");
  h.step();
  EXPECT_FALSE(shown("Panel_Rate"));
  EXPECT_TRUE(shown("Panel_Start"));
  EXPECT_EQ(event_count("rate_notGivenThisTime"), 1);
}

}  // namespace
