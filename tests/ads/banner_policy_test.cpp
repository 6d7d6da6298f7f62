// When the banner shows and what the two ad handlers do with the network's events: the banner's
// blocks (remote switch, small screens, the reward), the first banner of the menu hidden twice,
// the events worth counting logged, the app's pause handed on, and a level's top row kept clear
// of a banner on screen.
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "ads/ironsource_banner.hpp"
#include "content/level/level_scene.hpp"
#include "content/maze/maze_file.hpp"
#include "content/procedural/assets.hpp"
#include "flow/control_choice.hpp"
#include "flow/flow_scene.hpp"
#include "platform/desktop/desktop_ad_network.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_tree.hpp"
#include "services/firebase_init_bfr.hpp"
#include "services/time_in_game.hpp"
#include "startup_scene.hpp"
#include "support/run_binary.hpp"

namespace {

using Kind = hm::AdEventKind;

// ---------------------------------------------------------------- the scene controller's rules

struct Display {
  const char* name;
  hm::Vec2 screen;
  bool no_banner_key;
  bool removed;  // the remove-banner-ads reward was had
  bool shown;
};

class BannerDisplay : public test::FlowScene, public ::testing::WithParamInterface<Display> {};

// Small screens (480 pixels wide or less, 320 high or less), the remote switch and the reward
// each keep the banner off.
TEST_P(BannerDisplay, ShowBannerHonoursEveryBlock) {
  const Display& c = GetParam();
  if (c.no_banner_key) h.prefs().set_string("RCONF_NOBANNER_ADS", "no_ads");
  game::timeInGame::bannerAdsRemoved = c.removed;
  h.input().screen_size = c.screen;
  open(1);
  ad->calls.clear();
  gui().Show_Banner();
  EXPECT_EQ(ad_count("show_banner"), c.shown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BannerDisplay,
    ::testing::Values(Display{"Desktop", {1280, 720}, false, false, true}, Display{"Portrait480Wide", {480, 854}, false, false, false},
                      Display{"Landscape480High", {854, 480}, false, false, true},
                      Display{"Width481", {481, 321}, false, false, true}, Display{"Height320", {1280, 320}, false, false, false},
                      Display{"SwitchedOffRemotely", {1280, 720}, true, false, false},
                      Display{"RewardHad", {1280, 720}, false, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

class BannerFlow : public test::FlowScene {};

TEST_F(BannerFlow, HideBannerIsSkippedWhenBannersAreSwitchedOff) {
  open(1);
  gui().Hide_Banner();
  EXPECT_EQ(ad_count("hide_banner"), 1);
  h.prefs().set_string("RCONF_NOBANNER_ADS", "no_ads");
  gui().Hide_Banner();
  EXPECT_EQ(ad_count("hide_banner"), 1);
}

// The scene controller hands the app's pause to the network, both ways.
TEST_F(BannerFlow, TheAppsPauseReachesTheNetwork) {
  open(1);
  ad->calls.clear();
  h.world().app_paused(true);
  EXPECT_TRUE(hm::ad_network(h.world()).record().paused);
  h.world().app_paused(false);
  EXPECT_EQ(ad->calls, (std::vector<std::string>{"pause true", "pause false"}));
  EXPECT_FALSE(hm::ad_network(h.world()).record().paused);
}

// ---------------------------------------------------------------- the handlers

class Handlers : public test::StartupScene {
protected:
  // The network started from the menu, as the gate does it; the loads asked for so far cleared.
  void start_in_menu() {
    consent();
    switch_on();
    open(0);
    ad->calls.clear();
  }
};

// The first banner that loads in the menu goes at once and again 0.25 s later; later loads in
// the menu are left to the scene controller.
TEST_F(Handlers, TheMenusFirstBannerIsHiddenAtOnceAndAgainAQuarterSecondLater) {
  start_in_menu();
  post(Kind::BannerLoaded);
  EXPECT_EQ(calls("hide_banner"), 1);
  h.step(static_cast<int>(0.2f / kDt));
  EXPECT_EQ(calls("hide_banner"), 1);
  h.step(static_cast<int>(0.1f / kDt));
  EXPECT_EQ(calls("hide_banner"), 2);
  EXPECT_TRUE(game::ironSource_Banner::firstLoad.get());
  post(Kind::BannerLoaded);
  h.step(30);
  EXPECT_EQ(calls("hide_banner"), 2);
  EXPECT_EQ(event_count("ad_bannerOpened"), 2);
}

TEST_F(Handlers, ABannerFirstLoadedInALevelStaysUnlessSwitchedOff) {
  start_in_menu();
  open(1);
  post(Kind::BannerLoaded);
  h.step(30);
  EXPECT_EQ(calls("hide_banner"), 0);
  EXPECT_FALSE(game::ironSource_Banner::firstLoad.get());
  EXPECT_EQ(event_count("ad_bannerOpened"), 1);
  prefs().set_string("RCONF_NOBANNER_ADS", "no_ads");
  post(Kind::BannerLoaded);
  EXPECT_EQ(calls("hide_banner"), 1);
}

TEST_F(Handlers, LoadBannerAgainAsksForATopBannerUnlessSwitchedOff) {
  start_in_menu();
  game::ironSource_Banner* banner = game::ironSource_Banner::instance->get();
  ASSERT_NE(banner, nullptr);
  banner->LoadBannerAgain();
  EXPECT_EQ(calls("load_banner top"), 1);
  prefs().set_string("RCONF_NOBANNER_ADS", "no_ads");
  banner->LoadBannerAgain();
  EXPECT_EQ(calls("load_banner top"), 1);
}

struct Logged {
  const char* name;
  Kind kind;
  const char* event;  // null: nothing is logged
};

class HandlerEvents : public Handlers, public ::testing::WithParamInterface<Logged> {};

// Each event the handlers listen to logs its analytics event, or nothing; once, in a level as
// well as in the menu where the handlers were woken.
TEST_P(HandlerEvents, EachEventLogsItsAnalyticsEvent) {
  const Logged& c = GetParam();
  start_in_menu();
  open(1);
  const auto before = hm::analytics(h.world()).events().size();
  post(c.kind);
  const auto& all = hm::analytics(h.world()).events();
  if (!c.event) {
    EXPECT_EQ(all.size(), before);
    return;
  }
  ASSERT_EQ(all.size(), before + 1);
  EXPECT_EQ(all.back().name, c.event);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HandlerEvents,
    ::testing::Values(Logged{"BannerLoadFailed", Kind::BannerLoadFailed, "ad_bannerFailed"},
                      Logged{"BannerClicked", Kind::BannerClicked, "ad_bannerLeaving"},
                      Logged{"BannerScreenPresented", Kind::BannerScreenPresented, nullptr},
                      Logged{"BannerScreenDismissed", Kind::BannerScreenDismissed, nullptr},
                      Logged{"BannerLeftApplication", Kind::BannerLeftApplication, nullptr},
                      Logged{"InterstitialReady", Kind::InterstitialReady, nullptr},
                      Logged{"InterstitialLoadFailed", Kind::InterstitialLoadFailed, "ad_interstitialFailed"},
                      Logged{"InterstitialShowSucceeded", Kind::InterstitialShowSucceeded, nullptr},
                      Logged{"InterstitialShowFailed", Kind::InterstitialShowFailed, "ad_interstitialShowFailed"},
                      Logged{"InterstitialClicked", Kind::InterstitialClicked, "ad_interstitialLeaving"},
                      Logged{"InterstitialOpened", Kind::InterstitialOpened, "ad_interstitialOpened"},
                      Logged{"InterstitialClosed", Kind::InterstitialClosed, nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Handlers, TempHideInterstitialKeepsTheInterstitialHandlerDeaf) {
  prefs().set_string("TempHideInterstitial", "x");
  start_in_menu();
  for (Kind kind : {Kind::InterstitialLoadFailed, Kind::InterstitialShowFailed, Kind::InterstitialClicked, Kind::InterstitialOpened}) {
    post(kind);
  }
  for (const hm::LoggedEvent& e : hm::analytics(h.world()).events()) {
    EXPECT_EQ(e.name.rfind("ad_interstitial", 0), std::string::npos) << e.name;
  }
  post(Kind::BannerLoadFailed);  // the banner's handler listens all the same
  EXPECT_EQ(event_count("ad_bannerFailed"), 1);
}

// ---------------------------------------------------------------- room for the banner

struct Shape {
  const char* name;
  hm::Vec2 screen;
};

class BannerRoom : public ::testing::TestWithParam<Shape> {
protected:
  hm::Harness h;
  void SetUp() override {
    hm::reset_process_state();
    h.frame_delta = 1.0f / 60;
    game::choose_joystick_controls(h.prefs());
    content::register_procedural_assets(h.world());
    hm::AdNetwork& ads = hm::ad_network(h.world());
    ads.set_backend(hm::make_desktop_ad_network(h.world()));
    ads.init("4d617a65", hm::AdUnit::Banner);
    auto maze = content::maze::load_level(1);
    ASSERT_TRUE(maze);
    h.load(1, "level0", [m = *maze](hm::World& w) { content::build_level(w, m); });
    h.step(2);
  }

  std::optional<hm::Rect> rect_of(const std::vector<hm::UiItem>& items, std::string_view name) {
    for (const hm::UiItem& item : items) {
      if (item.object->name == name) return item.pixels;
    }
    return std::nullopt;
  }
  static bool overlap(const hm::Rect& a, const hm::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
};

// The network's top banner covers none of the top row at any screen shape that gets a banner,
// and the row goes back to the screen's edge when the banner goes.
TEST_P(BannerRoom, TheTopRowMovesBelowTheBannerAndBack) {
  const hm::Vec2 screen = GetParam().screen;
  h.input().screen_size = screen;
  const auto before = collect_ui(h.world(), screen);
  const std::optional<hm::Rect> clock_alone = rect_of(before, "TimerText");
  ASSERT_TRUE(clock_alone);

  hm::AdNetwork& ads = hm::ad_network(h.world());
  ads.load_banner(hm::BannerSize::Standard, hm::BannerPosition::Top);
  ASSERT_TRUE(h.step_until([&] { return ads.banner_on_screen(); }, 120));
  h.step();
  const auto with_banner = collect_ui(h.world(), screen);
  const std::optional<hm::Rect> strip = rect_of(with_banner, "ad_banner");
  ASSERT_TRUE(strip);
  EXPECT_GE(strip->y + strip->height, screen.y - 1) << "the banner is at the top";
  for (const char* name : {"ButtonPause", "ButtonMap", "TimerText", "PointsPlate", "PointsText", "HelpPathButton"}) {
    const std::optional<hm::Rect> r = rect_of(with_banner, name);
    ASSERT_TRUE(r) << name;
    EXPECT_FALSE(overlap(*r, *strip)) << name << " is under the banner";
  }

  ads.hide_banner();
  h.step();
  EXPECT_EQ(rect_of(collect_ui(h.world(), screen), "TimerText"), clock_alone);
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerRoom,
                         ::testing::Values(Shape{"Desktop", {1280, 720}}, Shape{"Tall", {720, 1280}}, Shape{"Wide", {2400, 1080}},
                                           Shape{"Small", {800, 600}}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- the bots with ads on

// From the menu to the end of level 1 with the network on: the level's start shows an
// interstitial, and the bot closes it through its close button, as a player does, and plays on.
TEST(BotsWithAds, TheBotClosesTheInterstitialAndFinishesTheLevel) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hm-botads-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string store = "--store '" + (dir / "prefs.sqlite").string() + "'";
  for (const char* set : {"GDPR_Accept string gacc", "RCONF_IRONSOURCE_ENABLED string rciron"}) {
    ASSERT_EQ(hm::testing::run_binary(store + " prefs set " + set).exit_code, 0);
  }
  const auto r = hm::testing::run_binary(store + " --headless --bot --dump-state");
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const auto dump = nlohmann::json::parse(r.out.substr(r.out.rfind("\n{", r.out.size() - 2) + 1));
  EXPECT_EQ(dump["ads"]["interstitial"]["shown"], 1) << dump["ads"].dump();
  EXPECT_EQ(dump["ads"]["showing"], nullptr);
  EXPECT_EQ(dump["scene"]["index"], 1);
  EXPECT_NE(r.out.find("bot: closes the interstitial"), std::string::npos);
  EXPECT_NE(r.out.find("\"stars\":3"), std::string::npos) << "the level was not finished:\n" << r.out.substr(0, 2000);
}

}  // namespace
