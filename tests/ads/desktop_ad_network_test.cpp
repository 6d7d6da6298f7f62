// The desktop ad network, headless: fill, latency and failures from its settings, the rewarded
// card's countdown and reward, the interstitial's late close button, all reached the way a
// script reaches them ({"click": "ad_close"} through the normal click path).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <variant>

#include "automation/state_dump.hpp"
#include "platform/core/log.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"
#include "platform/desktop/desktop_ad_network.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/headless/touch_targets.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"

namespace hm {
namespace {

// Runs the desktop ad network through the AdNetwork interface in a headless Harness, where ad time
// passes only as the test steps frames. start() installs the backend, initialises the units and
// records the raised events in order; a test then requests or shows ads, steps a chosen time, and
// compares the events, the cards on screen and the network's own record. Clicks go through play(),
// which feeds script lines to the same harness. The later parts check repeatable fills, refused
// keys, clamped rates, the state dump and the path from build settings to network settings.
class DesktopAds : public ::testing::Test {
protected:
  Harness h;
  // Bound to the world inside h, so h has to stay declared before it.
  AdNetwork& ads = ad_network(h.world());
  std::vector<AdEventKind> events;

  void SetUp() override { log::set_quiet(true); }
  void TearDown() override { log::set_quiet(false); }

  // The backend goes in before init(), and the listeners come last. The zero-latency case still
  // expects to hear the rewarded video arrive, so it relies on that answer coming in a later frame
  // and not inside init().
  void start(AdNetworkSettings settings = {}) {
    ads.set_backend(make_desktop_ad_network(h.world(), settings));
    for (AdUnit unit : {AdUnit::RewardedVideo, AdUnit::Banner, AdUnit::Interstitial}) ads.init(settings.app_key, unit);
    // Walks the enumerators by number up to RewardedClicked. A kind added after that one would not
    // be recorded until this bound moves.
    for (int k = 0; k <= static_cast<int>(AdEventKind::RewardedClicked); ++k) {
      ads.listen(static_cast<AdEventKind>(k), [this](const AdEvent& e) { events.push_back(e.kind); });
    }
  }

  // Plays script lines, one frame each, as the app plays --script.
  void play(const std::string& script) {
    auto parsed = parse_input_script(script, "ads.jsonl");
    // A failed ASSERT here leaves only play(), not the calling test. The error is fetched from the
    // variant only when the check fails, so a good script never reaches that std::get.
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptFrame>>(parsed)) << std::get<ScriptError>(parsed).message;
    auto& lines = std::get<std::vector<ScriptFrame>>(parsed);
    // The size is read before the lines are moved into the player. One click line gives 1 + 2 = 3
    // frames.
    const int frames = static_cast<int>(lines.size()) + 2;  // a click ends a frame after it began
    ScriptPlayer player(std::move(lines));
    h.automation = [&player](World& w) { player.apply(w); };
    h.step(frames);
    // The hook refers to the local player, so it is cleared before the ASSERT below can return and
    // before the player goes out of scope.
    h.automation = nullptr;
    ASSERT_FALSE(player.failure()) << player.failure()->message;
  }

  // False both for an object that does not exist and for one that is inactive, so a destroyed card
  // and a hidden one look the same here.
  bool shown(const char* name) {
    Object* o = h.world().find(name);
    return o && o->active_in_hierarchy();
  }
  // Counts since start(): nothing clears the events between the steps of a test.
  int count(AdEventKind kind) const { return static_cast<int>(std::count(events.begin(), events.end(), kind)); }
};

// A load answers after `load_seconds` of unscaled time, also while the game's clock stands still.
struct Latency {
  const char* name;
  double load_seconds;
  // 0 stops the game's clock, which must not hold up a load.
  float time_scale;
};

class AdLatency : public DesktopAds, public ::testing::WithParamInterface<Latency> {};

TEST_P(AdLatency, LoadsAnswerAfterTheirLatencyInUnscaledTime) {
  AdNetworkSettings settings;
  settings.load_seconds = GetParam().load_seconds;
  start(settings);
  h.world().set_time_scale(GetParam().time_scale);
  ads.load_interstitial();
  ads.load_banner(BannerSize::Standard, BannerPosition::Bottom);
  // Checks both sides of the deadline: for 0.5 s nothing is there at 0.4 s and everything at 0.55
  // s. With no latency there is no earlier moment to look at, and the step would be negative.
  if (GetParam().load_seconds > 0.1) {
    h.step_seconds(static_cast<float>(GetParam().load_seconds) - 0.1f);
    EXPECT_FALSE(ads.interstitial_ready());
    EXPECT_FALSE(ads.rewarded_available());
    EXPECT_FALSE(ads.banner_on_screen());
  }
  h.step_seconds(0.15f);
  EXPECT_TRUE(ads.interstitial_ready());
  // Nobody asked for this one: a rewarded video loads by itself once its unit is initialised,
  // unlike the banner and the interstitial.
  EXPECT_TRUE(ads.rewarded_available());
  EXPECT_TRUE(ads.banner_on_screen());
  EXPECT_EQ(count(AdEventKind::InterstitialReady), 1);
  EXPECT_EQ(count(AdEventKind::BannerLoaded), 1);
  EXPECT_EQ(count(AdEventKind::RewardedAvailabilityChanged), 1);
}

// The empty first argument leaves the test names without a prefix. Each row's name becomes the
// test's suffix, so it must be unique and made of characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(, AdLatency,
                         ::testing::Values(Latency{"Instant", 0, 1}, Latency{"HalfASecond", 0.5, 1},
                                           Latency{"TwoSeconds", 2, 1}, Latency{"TwoSecondsGamePaused", 2, 0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Without fill nothing ever comes: rewarded videos stay unavailable, loads fail.
TEST_F(DesktopAds, NoFillMeansNoVideoAndFailedLoads) {
  AdNetworkSettings settings;
  settings.fill_banner = settings.fill_interstitial = settings.fill_rewarded = 0;
  start(settings);
  ads.load_banner(BannerSize::Standard, BannerPosition::Top);
  ads.load_interstitial();
  h.step_seconds(30);
  EXPECT_FALSE(ads.rewarded_available());
  EXPECT_FALSE(ads.interstitial_ready());
  EXPECT_FALSE(ads.banner_on_screen());
  // Availability starts out false and stays so, hence there is no change to report. The single
  // failure per load below also shows that a failed load is not tried again within the 30 s.
  EXPECT_EQ(count(AdEventKind::RewardedAvailabilityChanged), 0);
  EXPECT_EQ(count(AdEventKind::BannerLoadFailed), 1);
  EXPECT_EQ(count(AdEventKind::InterstitialLoadFailed), 1);
  ads.show_rewarded("Rewarded_ContinueLevel");
  h.step();
  EXPECT_EQ(count(AdEventKind::RewardedShowFailed), 1);
  EXPECT_FALSE(shown("AdRewarded"));
}

TEST_F(DesktopAds, AFailureRateOfOneFailsEveryShow) {
  AdNetworkSettings settings;
  settings.failure_rate = 1;
  start(settings);
  ads.load_interstitial();
  h.step_seconds(1);
  // The failure rate touches shows only; loads still fill, so the failures below cannot come from
  // a missing ad.
  ASSERT_TRUE(ads.interstitial_ready());
  ASSERT_TRUE(ads.rewarded_available());
  ads.show_interstitial();
  ads.show_rewarded("Rewarded_ExtraPoints_menu");
  h.step();
  EXPECT_EQ(count(AdEventKind::InterstitialShowFailed), 1);
  EXPECT_EQ(count(AdEventKind::RewardedShowFailed), 1);
  EXPECT_EQ(count(AdEventKind::InterstitialOpened) + count(AdEventKind::RewardedOpened), 0);
  EXPECT_FALSE(ads.full_screen());
}

TEST_F(DesktopAds, ARewardedVideoWatchedToItsEndGrantsOnceThenCloses) {
  start();
  h.step_seconds(1);
  std::vector<std::string> granted;
  // Adds to the listener from start() and does not replace it: the order check further down still
  // finds the reward in events.
  ads.listen(AdEventKind::RewardedRewarded, [&](const AdEvent& e) { granted.push_back(e.placement); });
  ads.show_rewarded("Rewarded_HelpPath_LevelID_3");
  h.world().set_time_scale(0);  // the game stops its clock under an ad; the video runs on
  h.step_seconds(1);
  ASSERT_TRUE(shown("AdRewarded"));
  // The video lasts 15 s and the text rounds up: 14 s remain after 1 s, and after 14.8 s the last
  // 0.2 s still reads as 1 s. The next 0.5 s takes it past the end.
  EXPECT_EQ(h.text_of("AdCountdown"), "Reward in 14 s");
  EXPECT_FALSE(ads.rewarded_available());
  h.step_seconds(13.8f);
  EXPECT_TRUE(granted.empty());
  EXPECT_EQ(h.text_of("AdCountdown"), "Reward in 1 s");
  h.step_seconds(0.5f);
  EXPECT_EQ(granted, std::vector<std::string>{"Rewarded_HelpPath_LevelID_3"});
  EXPECT_FALSE(shown("AdRewarded"));
  EXPECT_EQ(ads.full_screen(), std::nullopt);
  // The reward comes between the end and the close, so a game that acts on the close already knows
  // whether it was granted.
  const std::vector<AdEventKind> tail(events.end() - 3, events.end());
  EXPECT_EQ(tail, (std::vector{AdEventKind::RewardedEnded, AdEventKind::RewardedRewarded, AdEventKind::RewardedClosed}));
  h.step_seconds(20);
  EXPECT_EQ(granted.size(), 1u);
  EXPECT_EQ(ads.record().rewarded_grants, 1);
  EXPECT_TRUE(ads.rewarded_available()) << "the next video loads after the show";
}

TEST_F(DesktopAds, ARewardedVideoClosedEarlyGrantsNothing) {
  start();
  h.step_seconds(1);
  ads.show_rewarded("Rewarded_ContinueLevel");
  // 5 of the 15 seconds: the rewarded card can be closed at once, but without its reward. The 20 s
  // stepped later outlast the remaining 10, so a countdown still running behind the closed card
  // would show up as a grant.
  h.step_seconds(5);
  play(R"({"click": "ad_close"})");
  EXPECT_FALSE(shown("AdRewarded"));
  EXPECT_EQ(count(AdEventKind::RewardedClosed), 1);
  h.step_seconds(20);
  EXPECT_EQ(count(AdEventKind::RewardedRewarded), 0);
  EXPECT_EQ(ads.record().rewarded_grants, 0);
  EXPECT_EQ(ads.record().rewarded_shows, 1);
}

TEST_F(DesktopAds, TheInterstitialCanBeClosedOnlyAfterThreeSeconds) {
  start();
  ads.load_interstitial();
  h.step_seconds(1);
  ads.show_interstitial();
  h.step_seconds(2.5f);
  ASSERT_TRUE(shown("AdInterstitial"));
  std::string why;
  // No position comes back while the button cannot be clicked. At 2.5 s the remaining 0.5 s is
  // rounded up to 1 in the hint; the further 0.6 s makes 3.1 s, past the limit.
  EXPECT_FALSE(button_centre(h.world(), "ad_close", why));
  EXPECT_EQ(h.text_of("AdCloseHint"), "You can close this ad in 1 s");
  h.step_seconds(0.6f);
  play(R"({"click": "ad_close"})");
  EXPECT_FALSE(shown("AdInterstitial"));
  EXPECT_EQ(count(AdEventKind::InterstitialOpened), 1);
  EXPECT_EQ(count(AdEventKind::InterstitialClosed), 1);
  EXPECT_EQ(ads.record().interstitials_shown, 1);
  EXPECT_FALSE(ads.interstitial_ready()) << "a shown interstitial is used up";
}

// The cards cover the game's own buttons, and their own buttons report clicks.
TEST_F(DesktopAds, CardsCoverTheGameAndReportClicks) {
  Object& canvas = h.world().create("GameCanvas");
  // An explicit sort order for the game's canvas, which the ad cards still have to lie above.
  canvas.add<Canvas>().sort_order = 50;
  Object& play_button = h.world().create("Play_Button", &canvas);
  play_button.add<RectLayout>().size = {300, 120};
  play_button.add<Button>();
  start();
  ads.load_interstitial();
  ads.load_banner(BannerSize::Standard, BannerPosition::Bottom);
  h.step_seconds(1);
  play(R"({"click": "ad_banner"})");
  EXPECT_EQ(count(AdEventKind::BannerClicked), 1);
  ads.show_interstitial();
  h.step();
  std::string why;
  EXPECT_FALSE(button_centre(h.world(), "Play_Button", why));
  EXPECT_NE(why.find("covered by"), std::string::npos) << why;
  play(R"({"click": "ad_card"})");
  EXPECT_EQ(count(AdEventKind::InterstitialClicked), 1);
}

TEST_F(DesktopAds, TheBannerSitsWhereItWasLoadedAndFollowsHideShowDestroy) {
  start();
  ads.load_banner(BannerSize::Standard, BannerPosition::Top);
  h.step_seconds(1);
  std::string why;
  const auto centre = button_centre(h.world(), "ad_banner", why);
  ASSERT_TRUE(centre) << why;
  EXPECT_GT(centre->y, 620) << "at the top (pixels from the bottom of a 720 high screen)";
  // Hiding keeps the loaded banner, so show_banner() brings it back without another load;
  // destroy_banner() below gives it up.
  ads.hide_banner();
  h.step();
  EXPECT_FALSE(shown("ad_banner"));
  ads.show_banner();
  h.step();
  EXPECT_TRUE(shown("ad_banner"));
  // It survives a scene load: the overlay is kept.
  h.load(1, "level0", [](World& w) { w.create("Floor"); });
  h.step();
  EXPECT_TRUE(shown("ad_banner"));
  EXPECT_TRUE(ads.banner_on_screen());
  ads.destroy_banner();
  h.step();
  EXPECT_FALSE(shown("ad_banner"));
  EXPECT_FALSE(ads.banner_on_screen());
}

// While the app is paused the ads stand still: no load answers, the countdown waits.
TEST_F(DesktopAds, APausedAppStopsTheAdsClock) {
  start();
  h.step_seconds(1);
  ads.show_rewarded("P");
  h.step_seconds(2);
  ads.set_app_paused(true);
  // A load asked for during the pause is held, not dropped: 30 s bring no answer, and 1 s after
  // resuming it is ready. The countdown likewise goes from 13 to 12 across the whole pause.
  ads.load_interstitial();
  h.step_seconds(30);
  EXPECT_EQ(h.text_of("AdCountdown"), "Reward in 13 s");
  EXPECT_FALSE(ads.interstitial_ready());
  ads.set_app_paused(false);
  h.step_seconds(1);
  EXPECT_TRUE(ads.interstitial_ready());
  EXPECT_EQ(h.text_of("AdCountdown"), "Reward in 12 s");
  EXPECT_EQ(count(AdEventKind::RewardedRewarded), 0);
}

// The same seed and requests give the same fills; another seed gives others.
std::vector<bool> fills(std::uint64_t seed) {
  // A harness of its own for each call, so that no state from an earlier run can reach the draws.
  Harness h;
  AdNetworkSettings settings;
  settings.fill_interstitial = 0.5;
  settings.load_seconds = 0;
  settings.seed = seed;
  AdNetwork& ads = ad_network(h.world());
  ads.set_backend(make_desktop_ad_network(h.world(), settings));
  ads.init(settings.app_key, AdUnit::Interstitial);
  std::vector<bool> out;
  for (int i = 0; i < 40; ++i) {
    ads.load_interstitial();
    h.step();
    out.push_back(ads.interstitial_ready());
    // A ready interstitial must be shown and closed to be used up; otherwise it would still be
    // ready in the next round and hide that request's own result. The 3.2 s get past the 3 s
    // before the close button works.
    if (ads.interstitial_ready()) {
      ads.show_interstitial();
      h.step_seconds(3.2f);
      std::string why;
      if (auto centre = button_centre(h.world(), "ad_close", why)) {
        h.world().find("ad_close")->get<Button>()->press();
      }
      h.step();
    }
  }
  return out;
}

TEST(DesktopAdFill, TheSameSeedGivesTheSameFills) {
  log::set_quiet(true);
  const std::vector<bool> first = fills(7);
  EXPECT_EQ(fills(7), first);
  EXPECT_NE(fills(8), first);
  // Both outcomes must occur, or a network that ignored its fill rate could pass the same-seed
  // comparison with a constant list.
  EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
  EXPECT_NE(std::count(first.begin(), first.end(), false), 0);
  log::set_quiet(false);
}

struct BadKey {
  const char* name;
  const char* key;
};

class AdAppKey : public DesktopAds, public ::testing::WithParamInterface<BadKey> {};

// Skips start(), which would initialise the units with the settings' own key, and hands the bad
// key straight to init().
TEST_P(AdAppKey, AKeyNotOfOurFormIsRefusedWithItsSetting) {
  ads.set_backend(make_desktop_ad_network(h.world(), {}));
  // Cleared first, so the setting's name can only come from the refusal.
  log::clear();
  ads.init(GetParam().key, AdUnit::Banner);
  EXPECT_FALSE(ads.initialised(AdUnit::Banner));
  EXPECT_TRUE(log::contains("ads.app_key")) << "the error names the setting";
}

// Each row breaks the form in one way: a length of 0, 7 or 9 instead of 8, upper-case letters, or
// a last character that is no hex digit.
INSTANTIATE_TEST_SUITE_P(, AdAppKey,
                         ::testing::Values(BadKey{"Empty", ""}, BadKey{"Short", "85460dc"}, BadKey{"Upper", "85460DCD"},
                                           BadKey{"NotHex", "85460dcz"}, BadKey{"Long", "85460dcd0"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(DesktopAds, BadRatesAreClampedWithAnErrorNamingTheSetting) {
  AdNetworkSettings settings;
  settings.fill_rewarded = 7;
  settings.failure_rate = -1;
  log::clear();
  start(settings);
  EXPECT_TRUE(log::contains("ads.fill.rewarded"));
  EXPECT_TRUE(log::contains("ads.failure_rate"));
  h.step_seconds(1);
  // The 7 is clamped to 1, so the video is sure to fill, and the -1 to 0, so the show below is
  // sure to open.
  EXPECT_TRUE(ads.rewarded_available());
  ads.show_rewarded("P");
  h.step();
  EXPECT_EQ(count(AdEventKind::RewardedOpened), 1);
}

TEST_F(DesktopAds, TheStateDumpShowsTheNetwork) {
  start();
  ads.set_consent(true);
  ads.set_metadata("do_not_sell", "false");
  // start() has already initialised the banner; this second call is listed under repeated_init and
  // adds no second entry to initialised.
  ads.init("85460dcd", AdUnit::Banner);
  ads.load_banner(BannerSize::Standard, BannerPosition::Top);
  h.step_seconds(1);
  ads.show_rewarded("Rewarded_ExtraPoints_menu");
  h.step();
  auto dump = nlohmann::json::parse(automation::state_dump(h.world()))["ads"];
  EXPECT_EQ(dump["initialised"], nlohmann::json({"rewarded_video", "banner", "interstitial"}));
  EXPECT_EQ(dump["repeated_init"], nlohmann::json({"banner"}));
  EXPECT_EQ(dump["consent"], true);
  EXPECT_EQ(dump["metadata"]["do_not_sell"], "false");
  EXPECT_EQ(dump["banner"]["shown"], true);
  EXPECT_EQ(dump["banner"]["position"], "top");
  EXPECT_EQ(dump["showing"], "rewarded_video");
  EXPECT_EQ(dump["rewarded"]["shows"], 1);
  // Past the 15 s video, so the reward is in and nothing is showing. The dump is a snapshot and
  // has to be taken again.
  h.step_seconds(15.5f);
  dump = nlohmann::json::parse(automation::state_dump(h.world()))["ads"];
  EXPECT_EQ(dump["rewarded"]["grants"], 1);
  EXPECT_EQ(dump["rewarded"]["granted"], nlohmann::json({"Rewarded_ExtraPoints_menu"}));
  EXPECT_EQ(dump["showing"], nullptr);
}

}  // namespace
}  // namespace hm

namespace hm {
namespace {

// The network takes its fill, timing and device from the build settings, `--set` included, so a
// player or a script reaches every path: no fill, failures, a slow network, another device.
TEST(AdNetworkFromSettings, TheAdsKeysOfTheBuildSettingsReachTheNetwork) {
  Preferences prefs{std::make_unique<MemoryStore>()};
  World world{prefs};
  Settings& settings = hm::settings(world);
  for (const char* change : {"ads.fill.rewarded=0", "ads.fill.banner=0.25", "ads.failure_rate=1",
                             "ads.load_seconds=3", "ads.device_model=Test Box", "ads.os_description=Test OS 1"}) {
    ASSERT_EQ(settings.set(change), "") << change;
  }
  // Read after the changes, since the result is a separate structure filled from the settings. The
  // interstitial's fill was not among the changes and shows that a key left alone keeps its
  // default.
  const AdNetworkSettings ads = ad_network_settings(settings);
  EXPECT_EQ(ads.app_key, settings.text("ads.app_key"));
  EXPECT_EQ(ads.fill_rewarded, 0.0);
  EXPECT_EQ(ads.fill_banner, 0.25);
  EXPECT_EQ(ads.fill_interstitial, 1.0) << "the default stays";
  EXPECT_EQ(ads.failure_rate, 1.0);
  EXPECT_EQ(ads.load_seconds, 3.0);
  EXPECT_EQ(ads.device_model, "Test Box");
  EXPECT_EQ(ads.os_description, "Test OS 1");
}

}  // namespace
}  // namespace hm
