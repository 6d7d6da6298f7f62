// GPautentication in the real menu, its buttons pressed as the menu builds them, against a fake
// game service that records what it is asked in order and answers sign-ins when the test says:
// the best times in whole milliseconds, only the levels finished, the achievements bought, the
// busy indicator, the sign-in outcomes and their events, the silent sign-in at later menu starts,
// nothing outside the menu, and the buttons hidden by "RCONF_NO_GPGS".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/analytics.hpp"
#include "platform/ui/activity_indicator.hpp"
#include "progress/gp_autentication.hpp"
#include "support/fake_game_services.hpp"

namespace {

// The index SetUp() gives the level scene, distinct from the menu's 0; GPautentication is expected
// to report it from level_index().
constexpr int kLevelIndex = 3;

// Builds the real menu over a fake service, with both scenes registered but none loaded. A test
// first stores preferences and sets the fake's state, then calls open(), since the menu reads them
// as it starts. From there press() drives the component, fake->answer() settles a pending sign-in,
// and a further step delivers that answer. The results are read from three places: the fake's
// ordered calls, the analytics events and the preferences.
class GameServicesMenu : public ::testing::Test {
protected:
  hm::Harness h;
  test::FakeGameServices* fake = nullptr;
  // Initialised from the harness's world, so it has to stay below h: members are initialised in
  // the order they are declared.
  hm::ActivityIndicator& indicator = hm::activity_indicator(h.world());

  void SetUp() override {
    hm::log::set_quiet(true);
    hm::reset_process_state();
    content::register_procedural_assets(h.world());
    // Installed before any scene is opened, so that the calls the menu makes while starting are
    // recorded as well.
    fake = test::start_fake_game_services(h.world());
    h.world().scenes().add(0, "menu", [](hm::World& w) { content::build_menu(w, {}); });
    h.world().scenes().add(kLevelIndex, "level2", [](hm::World& w) { w.create("GPautentication").add<game::GPautentication>(); });
  }
  void TearDown() override { hm::log::set_quiet(false); }

  void open(int index) {
    h.world().load_scene_now(index);
    h.step();
  }

  void press(const char* button) {
    ASSERT_TRUE(h.press_button(button)) << button;
  }

  // Names in the order they were logged, which lets a test compare the positions of two events.
  std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const hm::LoggedEvent& e : hm::analytics(h.world()).events()) names.push_back(e.name);
    return names;
  }
  bool logged(const std::string& name) {
    const auto all = events();
    return std::find(all.begin(), all.end(), name) != all.end();
  }
  bool shown(const char* name) {
    const hm::Object* o = h.object(name);
    return o && o->active_in_hierarchy();
  }
  // Where in the fake's calls `call` first is; the end when it is not there.
  std::ptrdiff_t position(const std::string& call) const {
    return std::find(fake->calls.begin(), fake->calls.end(), call) - fake->calls.begin();
  }
  // Gives -1 when nothing was reported. A check that the reports come before a screen would then
  // pass too, so the test using it also compares the reports themselves.
  std::ptrdiff_t last_report() const {
    std::ptrdiff_t last = -1;
    for (std::size_t i = 0; i < fake->calls.size(); ++i) {
      // rfind with position 0 can match at the very start only, which makes it a test for a
      // prefix.
      if (fake->calls[i].rfind("score ", 0) == 0 || fake->calls[i].rfind("progress ", 0) == 0) last = static_cast<std::ptrdiff_t>(i);
    }
    return last;
  }
};

// An empty expected value stands for a time that has no milliseconds at all, as with a NaN.
struct Milliseconds {
  const char* name;
  float seconds;
  std::optional<std::int32_t> expected;
};

class LeaderboardMilliseconds : public ::testing::TestWithParam<Milliseconds> {};

TEST_P(LeaderboardMilliseconds, AreTheSecondsTimesAThousandRoundedDownWithinThirtyTwoBits) {
  EXPECT_EQ(game::leaderboard_milliseconds(GetParam().seconds), GetParam().expected);
}

// Traced: 95.2504 s gives 95250.4 and so 95250, and 0.0009 s gives 0.9 and so 0. The float
// 3599.999f is stored slightly above that number, so rounding down still gives 3599999. 1e10 s
// would be 1e13 ms and is held at the 32-bit maximum, as is infinity. The names become part of the
// test names, where GoogleTest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Times, LeaderboardMilliseconds,
    ::testing::Values(Milliseconds{"best_of_level_one", 95.2504f, 95250}, Milliseconds{"whole_seconds", 61.0f, 61000},
                      Milliseconds{"just_under_a_millisecond", 0.0009f, 0}, Milliseconds{"zero", 0.0f, 0},
                      Milliseconds{"an_hour_less_a_millisecond", 3599.999f, 3599999},
                      Milliseconds{"too_long_for_32_bits", 1e10f, std::numeric_limits<std::int32_t>::max()},
                      Milliseconds{"infinite", std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max()},
                      Milliseconds{"negative", -1.5f, -1500},
                      Milliseconds{"not_a_number", std::numeric_limits<float>::quiet_NaN(), std::nullopt}),
    [](const ::testing::TestParamInfo<Milliseconds>& p) { return std::string(p.param.name); });

TEST_F(GameServicesMenu, TheLeaderboardsReportEachFinishedLevelInOrderAndNoOther) {
  h.prefs().set_string("GPGS_OK", "Authenticated");
  // With the stored mark and a player signed in right now, the press goes straight to the reports
  // and no sign-in appears among the calls.
  fake->signed_in_now = true;
  h.prefs().set_float("0HScoreLevel0", 95.2504f);
  h.prefs().set_float("0HScoreLevel3", 61.0f);
  h.prefs().set_float("0HScoreLevel7", 3599.999f);
  h.prefs().set_string("0HScoreStringLevel5", "0:01:00");  // a text without its time: not a finished level
  open(0);
  // Drops what the menu asked for while starting, so the list below holds the calls of the press
  // alone.
  fake->calls.clear();
  press("button_lead");
  // Levels go up from 0, those without a time are passed over without a placeholder, and the
  // screen is asked for last so that it can show the new times.
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"score hm_lb_level0_times 95250", "score hm_lb_level3_times 61000",
                                                   "score hm_lb_level7_times 3599999", "show_leaderboards"}));
  EXPECT_FALSE(indicator.shown()) << "stopped before the screen opens";
  EXPECT_EQ(indicator.style(), hm::ActivityIndicatorStyle::InversedLarge);
  EXPECT_TRUE(logged("panel_leaderbords"));
}

TEST_F(GameServicesMenu, AFailedFirstSignInStopsTheIndicatorOpensNothingAndTheNextPressAsksAgain) {
  h.prefs().set_float("0HScoreLevel0", 95.2504f);
  open(0);
  fake->calls.clear();
  press("button_lead");
  // The first press does nothing but ask: the stored time is not reported before the player has
  // signed in.
  EXPECT_EQ(fake->calls, std::vector<std::string>{"sign_in"});
  EXPECT_TRUE(indicator.shown());
  EXPECT_EQ(indicator.style(), hm::ActivityIndicatorStyle::InversedLarge);
  h.step(3);
  EXPECT_TRUE(indicator.shown()) << "spins while the sign-in is pending";
  press("button_lead");
  EXPECT_EQ(fake->count("sign_in"), 1) << "a second request while one is pending";

  // The answer is queued by the service and reaches the component in the step that follows.
  fake->answer(false);
  h.step();
  EXPECT_FALSE(indicator.shown());
  EXPECT_TRUE(logged("gpg_failedAuth"));
  EXPECT_FALSE(logged("gpg_successAuth"));
  EXPECT_FALSE(logged("panel_leaderbords"));
  EXPECT_EQ(fake->count("show_leaderboards"), 0);
  EXPECT_TRUE(fake->calls_starting("score ").empty());
  // With no mark stored, the next press is again treated as a first sign-in.
  EXPECT_FALSE(h.prefs().has_key("GPGS_OK"));

  h.step(10);
  // Ten idle frames show that a failure starts no retry by itself.
  EXPECT_EQ(fake->count("sign_in"), 1) << "no retry before the next press";
  press("button_lead");
  EXPECT_EQ(fake->count("sign_in"), 2);
  EXPECT_TRUE(indicator.shown());
}

TEST_F(GameServicesMenu, AFirstSignInThroughTheAchievementsReportsTimesAndAchievementsBeforeTheScreen) {
  h.prefs().set_float("0HScoreLevel1", 70.5f);
  h.prefs().set_string("Achievements_African", "acAf");
  // The key's name differs from the service's: this one is reported as hm_ach_devil_00001, and the
  // key ending in SS as hm_ach_speed_00001.
  h.prefs().set_string("Achievements_Ghost", "acGh");
  h.prefs().set_string("Achievements_SS", "acSu");
  open(0);
  press("button_achv");
  fake->answer(true);
  h.step();
  const std::ptrdiff_t screen = position("show_achievements");
  // position() returns the number of calls when it finds nothing, so being below that number means
  // the screen was asked for.
  ASSERT_LT(screen, static_cast<std::ptrdiff_t>(fake->calls.size()));
  EXPECT_LT(last_report(), screen);
  EXPECT_EQ(fake->calls_starting("score "), std::vector<std::string>{"score hm_lb_level1_times 70500"});
  EXPECT_EQ(fake->calls_starting("progress "),
            (std::vector<std::string>{"progress hm_ach_african_001 100", "progress hm_ach_devil_00001 100",
                                      "progress hm_ach_speed_00001 100"}));
  EXPECT_EQ(fake->count("show_leaderboards"), 0);
  EXPECT_EQ(h.prefs().get_string("GPGS_OK"), "Authenticated");
  EXPECT_FALSE(indicator.shown());
  const auto names = events();
  const auto opened = std::find(names.begin(), names.end(), "panel_achievements");
  const auto success = std::find(names.begin(), names.end(), "gpg_successAuth");
  ASSERT_NE(opened, names.end());
  ASSERT_NE(success, names.end());
  // The event for opening the panel is logged ahead of the one for the successful sign-in, and
  // this order is part of what is checked.
  EXPECT_LT(opened, success);
}

TEST_F(GameServicesMenu, OutsideTheMenuTheComponentDoesNothing) {
  // In the menu this mark would lead to a silent sign-in, so the empty call list below is due to
  // the scene.
  h.prefs().set_string("GPGS_OK", "Authenticated");
  open(kLevelIndex);
  auto* gp = h.object("GPautentication")->get<game::GPautentication>();
  ASSERT_NE(gp, nullptr);
  EXPECT_EQ(gp->level_index(), kLevelIndex);
  h.step(5);
  // The message is evaluated on failure only, when the list has a first entry; for an empty list
  // front() is not reached.
  EXPECT_TRUE(fake->calls.empty()) << fake->calls.front();
  EXPECT_FALSE(gp->waiting_for_auth());
}

// One way of starting the menu, with the exact calls expected of it in order.
struct MenuStart {
  const char* name;
  bool signed_in_once;  // "GPGS_OK" stored
  bool signed_in_now;
  std::vector<std::string> calls;
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring a
// second ::testing::Test base along with it.
class GameServicesMenuStart : public GameServicesMenu, public ::testing::WithParamInterface<MenuStart> {};

TEST_P(GameServicesMenuStart, SignsInSilentlyOnlyForAPlayerWhoSignedInBeforeAndReportsNothing) {
  if (GetParam().signed_in_once) h.prefs().set_string("GPGS_OK", "Authenticated");
  fake->signed_in_now = GetParam().signed_in_now;
  // The silent sign-in thus succeeds within the frames below, and the time and achievement stored
  // next must still not be reported.
  fake->answer_at_once = true;
  h.prefs().set_float("0HScoreLevel0", 95.2504f);
  h.prefs().set_string("Achievements_African", "acAf");
  open(0);
  h.step(5);
  EXPECT_EQ(fake->calls, GetParam().calls);
  EXPECT_FALSE(indicator.shown());
  EXPECT_TRUE(events().empty());
}

// The silent request needs both conditions: the stored mark and a player who is not signed in at
// the moment. If either fails, activating the service is all that happens.
INSTANTIATE_TEST_SUITE_P(
    Starts, GameServicesMenuStart,
    ::testing::Values(MenuStart{"signed_in_before", true, false, {"activate", "sign_in silent"}},
                      MenuStart{"never_signed_in", false, false, {"activate"}},
                      MenuStart{"still_signed_in", true, true, {"activate"}}),
    [](const ::testing::TestParamInfo<MenuStart>& p) { return std::string(p.param.name); });

TEST_F(GameServicesMenu, APressWhileTheSilentSignInIsPendingAsksNothingAndLeavesNoSpinner) {
  h.prefs().set_string("GPGS_OK", "Authenticated");
  open(0);
  // The fake has not answered, so this request stays open during the press below.
  ASSERT_EQ(fake->count("sign_in silent"), 1);
  h.prefs().delete_key("GPGS_OK");  // as if the store lost it meanwhile: the press must ask
  press("button_lead");
  // The count matches the whole call, so the pending "sign_in silent" is not included in it.
  EXPECT_EQ(fake->count("sign_in"), 0);
  EXPECT_FALSE(indicator.shown()) << "nothing will stop it later";
  fake->answer(true);
  h.step();
  EXPECT_FALSE(h.prefs().has_key("GPGS_OK")) << "the silent sign-in writes nothing";
  EXPECT_TRUE(fake->calls_starting("score ").empty());
}

TEST_F(GameServicesMenu, TheRemoteSwitchHidesBothButtonsOnTheMenusFirstFrame) {
  open(0);
  EXPECT_TRUE(shown("button_lead"));
  EXPECT_TRUE(shown("button_achv"));

  h.prefs().set_string("RCONF_NO_GPGS", "x");
  // Loads the menu afresh and runs a single frame, by which time both buttons have to be gone.
  open(0);
  EXPECT_FALSE(shown("button_lead"));
  EXPECT_FALSE(shown("button_achv"));
}

TEST_F(GameServicesMenu, WithOneButtonUnassignedSetNoGpgsLeavesTheOther) {
  open(0);
  // Stored after the menu has started, so both buttons are still up when Set_No_GPGS() is called
  // by hand.
  h.prefs().set_string("RCONF_NO_GPGS", "x");
  game::GUIController* gui = game::GUIController::Instance->get();
  ASSERT_NE(gui, nullptr);
  // Clears the controller's reference and leaves the button's object in the scene, which is why it
  // can still be looked up and seen below.
  gui->button_lead = nullptr;
  gui->Set_No_GPGS();
  EXPECT_TRUE(shown("button_achv"));
  EXPECT_TRUE(shown("button_lead"));
}

}  // namespace
