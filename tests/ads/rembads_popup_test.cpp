// The remove-banner-ads popup on a real level: armed on the level's first frame when the remote
// configuration enables it and banners are still on, due once the level has run for the remote
// delay, opened only with a rewarded video available, once per level visit; its three buttons,
// pressed where the player sees them; dismissed, it is not offered again in this run; after the
// reward no banner shows anywhere.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/level/level_scene.hpp"
#include "content/maze/maze_file.hpp"
#include "content/procedural/assets.hpp"
#include "flow/control_choice.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/touch_targets.hpp"
#include "platform/services/analytics.hpp"
#include "services/firebase_init_bfr.hpp"
#include "services/time_in_game.hpp"
#include "support/fake_ads.hpp"

namespace {

constexpr const char* kEnabler = "RCONF_REMBADS_POPUP_ENABLER";
constexpr const char* kTimer = "RCONF_TIMER_REMBADS_POPUP";

class RembadsPopup : public ::testing::Test {
protected:
  static constexpr float kDt = 0.05f;
  hm::Harness h;
  hm::FakeAdBackend* ad = nullptr;

  void SetUp() override {
    hm::reset_process_state();
    hm::log::clear();
    h.frame_delta = kDt;
    game::firebase_init_bfr::isFirebaseInit = true;
    game::choose_joystick_controls(h.prefs());
    content::register_procedural_assets(h.world());
    ad = test::start_fake_ad_network(h.world());
    ad->rewarded_is_available = true;
    h.prefs().set_string(kEnabler, "rcrembadsen");
    h.prefs().set_string(kTimer, "3");
    auto maze = content::maze::load_level(1);
    ASSERT_TRUE(maze);
    h.world().scenes().add(1, "level0", [m = *maze](hm::World& w) { content::build_level(w, m); });
    h.world().scenes().add(0, "menu", [](hm::World& w) { w.create("Nothing"); });
  }

  void open_level() {
    h.world().load_scene_now(1);
    h.step();
  }
  game::timeInGame& timer() { return *game::timeInGame::Instance->get(); }
  game::GUIController& gui() { return *game::GUIController::Instance->get(); }
  bool popup_open() {
    const hm::Object* o = h.object("rembads_panel");
    return o && o->active_self();
  }
  void run_seconds(float seconds) { h.step(static_cast<int>(seconds / kDt + 0.5f)); }
  long calls(std::string_view call) const { return test::call_count(*ad, call); }
  long event_count(std::string_view name) {
    long n = 0;
    for (const hm::LoggedEvent& e : hm::analytics(h.world()).events()) n += e.name == name;
    return n;
  }
  // A tap where the player sees the button, as the mouse or a finger would.
  void tap(const char* button) {
    std::string why;
    const std::optional<hm::Vec2> centre = hm::button_centre(h.world(), button, why);
    ASSERT_TRUE(centre) << button << ": " << why;
    h.touch_begin(0, *centre);
    h.step();
    h.touch_end(0);
    h.step();
  }
};

TEST_F(RembadsPopup, OpensOnceTheDelayHasPassedHidingTheBanner) {
  open_level();
  EXPECT_TRUE(timer().start_checking);
  EXPECT_EQ(timer().Int_popup_show, 3);
  ad->calls.clear();
  run_seconds(2.5f);
  EXPECT_FALSE(popup_open());
  run_seconds(1);
  EXPECT_TRUE(popup_open());
  EXPECT_FALSE(timer().start_checking);
  EXPECT_EQ(calls("hide_banner"), 1);
  EXPECT_EQ(event_count("panel_rembads"), 1);
}

struct Arming {
  const char* name;
  bool enabler;
  bool removed;
  bool dismissed;
  const char* timer;  // null: no remote delay stored
  bool armed;
  int due;
};

class RembadsArming : public RembadsPopup, public ::testing::WithParamInterface<Arming> {};

TEST_P(RembadsArming, ArmsOnlyWhenEnabledAndBannersAreStillOn) {
  const Arming& c = GetParam();
  if (!c.enabler) h.prefs().delete_key(kEnabler);
  if (c.timer) {
    h.prefs().set_string(kTimer, c.timer);
  } else {
    h.prefs().delete_key(kTimer);
  }
  game::timeInGame::bannerAdsRemoved = c.removed;
  game::GUIController::dismissed_popup_rembads = c.dismissed;
  open_level();
  EXPECT_EQ(timer().start_checking, c.armed);
  if (c.armed) {
    EXPECT_EQ(timer().Int_popup_show, c.due);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RembadsArming,
    ::testing::Values(Arming{"EnabledWithDelay", true, false, false, "45", true, 45},
                      Arming{"EnabledWithoutDelay", true, false, false, nullptr, true, 60},
                      Arming{"DelayPast32Bits", true, false, false, "4294967306", true, 10},
                      Arming{"DelayNotANumber", true, false, false, "soon", true, 60},
                      Arming{"NotEnabled", false, false, false, "3", false, 0},
                      Arming{"RewardHad", true, true, false, "3", false, 0},
                      Arming{"DismissedThisRun", true, false, true, "3", false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// No video at the moment it is due: the popup is skipped for the rest of this visit.
TEST_F(RembadsPopup, WithoutAVideoWhenDueItIsSkippedForTheVisit) {
  ad->rewarded_is_available = false;
  open_level();
  run_seconds(4.5f);
  EXPECT_FALSE(popup_open());
  EXPECT_FALSE(timer().start_checking);
  ad->rewarded_is_available = true;
  run_seconds(3);
  EXPECT_FALSE(popup_open());
}

// Due while the map or the end of the level covers the game, it waits for the game to show
// again; under the end panel, which stays, it never comes.
TEST_F(RembadsPopup, ItWaitsWhileAPanelCoversTheGame) {
  open_level();
  gui().Map_Enable();
  run_seconds(5);
  EXPECT_FALSE(popup_open());
  gui().Map_Disable();
  run_seconds(1.1f);
  EXPECT_TRUE(popup_open());

  open_level();
  h.object("EndLevelPanel")->set_active(true);
  run_seconds(5);
  EXPECT_FALSE(popup_open());
}

TEST_F(RembadsPopup, ALevelLeftEarlyGivesTheNextVisitTheWholeDelay) {
  open_level();
  run_seconds(2.5f);
  open_level();
  run_seconds(2.5f);
  EXPECT_FALSE(popup_open());
  run_seconds(1.5f);
  EXPECT_TRUE(popup_open());
}

TEST_F(RembadsPopup, TheVideoButtonAsksForTheRemoveBannersVideo) {
  open_level();
  run_seconds(4.5f);
  ASSERT_TRUE(popup_open());
  tap("rembads_video_button");
  EXPECT_EQ(calls("show_rewarded Rewarded_RemoveBannerAds"), 1);
  EXPECT_EQ(game::GUIController::myRewardIs.get(), "rembads");
}

// Closed, the popup is gone for this visit only; dismissed, for the rest of the run.
TEST_F(RembadsPopup, CloseEndsThisVisitsOfferAndNoThanksTheRuns) {
  open_level();
  run_seconds(4.5f);
  ASSERT_TRUE(popup_open());
  ad->calls.clear();
  tap("rembads_close_button");
  EXPECT_FALSE(popup_open());
  EXPECT_EQ(calls("show_banner"), 1);
  EXPECT_FALSE(game::GUIController::dismissed_popup_rembads.get());
  run_seconds(5);
  EXPECT_FALSE(popup_open()) << "due once per visit";

  open_level();
  run_seconds(4.5f);
  ASSERT_TRUE(popup_open()) << "a new visit offers it again";
  ad->calls.clear();
  tap("rembads_nothanks_button");
  EXPECT_FALSE(popup_open());
  EXPECT_EQ(calls("show_banner"), 1);
  EXPECT_TRUE(game::GUIController::dismissed_popup_rembads.get());
  EXPECT_EQ(event_count("panel_rembads_dismissed"), 1);

  open_level();
  EXPECT_FALSE(timer().start_checking);
  run_seconds(5);
  EXPECT_FALSE(popup_open());

  hm::reset_process_state();  // the app closed and started again
  game::firebase_init_bfr::isFirebaseInit = true;
  open_level();
  EXPECT_TRUE(timer().start_checking);
}

TEST_F(RembadsPopup, WithBannersSwitchedOffItNeverOpens) {
  open_level();
  h.prefs().set_string("RCONF_NOBANNER_ADS", "no_ads");
  run_seconds(4.5f);
  EXPECT_FALSE(popup_open());
  EXPECT_EQ(event_count("panel_rembads"), 0);
}

// The reward: banners off for the rest of the run, in this level and every later one.
TEST_F(RembadsPopup, AfterTheRewardNoBannerShowsUntilTheAppCloses) {
  open_level();
  ad->calls.clear();
  timer().Hide_Banners();
  EXPECT_TRUE(game::timeInGame::bannerAdsRemoved.get());
  EXPECT_EQ(calls("hide_banner"), 1);
  gui().Show_Banner();
  open_level();
  gui().Show_Banner();
  EXPECT_EQ(calls("show_banner"), 0);
  EXPECT_FALSE(timer().start_checking);
}

// In the menu the reward takes the open shop's offer of it away, and the shop says it has
// nothing left.
TEST_F(RembadsPopup, InTheMenuTheRewardHidesTheShopsOffer) {
  h.world().scenes().add(0, "menu", [](hm::World& w) {
    auto& gui = w.create("GUIController").add<game::GUIController>();
    hm::Object& shop = w.create("Panel_Shop");
    gui.Panel_Shop = &shop;
    gui.Shop_Button_Remove_Banners_for_Session = &w.create("Shop_Button_Remove_Banners_for_Session", &shop);
    hm::Object& empty = w.create("Shop_Empty_text", &shop);
    empty.set_active(false);
    gui.Shop_Empty_text = &empty;
    w.create("timeInGame").add<game::timeInGame>();
  });
  h.world().load_scene_now(0);
  h.step();
  EXPECT_FALSE(timer().start_checking) << "the menu never arms the popup";
  timer().Hide_Banners();
  EXPECT_FALSE(h.object("Shop_Button_Remove_Banners_for_Session")->active_self());
  EXPECT_TRUE(h.object("Shop_Empty_text")->active_self());
  EXPECT_EQ(calls("hide_banner"), 0);
}

}  // namespace
