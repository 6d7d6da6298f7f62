// The help path in a real level, played the player's way: the button is clicked through the
// script's click (a touch at the button's centre), the panel's buttons too. The ad network runs on
// a recording fake; a video watched to its end is reported through it, and the game's
// rewarded-video handler routes the reward to the help path's completion.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "automation/state_dump.hpp"
#include "content/level/level_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/control_choice.hpp"
#include "flow_scene.hpp"
#include "platform/audio/audio.hpp"
#include "platform/headless/input_script.hpp"
#include "support/fake_ads.hpp"
#include "support/reward_routing.hpp"

namespace {

using Strings = std::vector<std::string>;

// A route from the spawn over the start line to the exit, round the middle wall.
constexpr const char* kSmallMaze =
    "cell 3\norigin 0 0\ntheme desert\ngrid\n"
    "#######\n#..E..#\n#.###.#\n#.o.D.#\n###S###\n#.P.B.#\n#######\n";

constexpr float kDt = 0.05f;
constexpr int kLevel = 2;

class HelpPathLevel : public ::testing::Test {
protected:
  hm::Harness h;
  hm::FakeAdBackend* ad = nullptr;

  void SetUp() override {
    hm::reset_process_state();
    hm::log::clear();
    h.frame_delta = kDt;
    game::choose_joystick_controls(h.prefs());
    content::register_procedural_assets(h.world());
    ad = test::start_fake_ad_network(h.world());
  }

  void open() {
    auto maze = content::maze::parse_maze("level " + std::to_string(kLevel) + "\n" + kSmallMaze, "small.txt");
    ASSERT_TRUE(maze.ok()) << maze.error().to_string();
    h.load(kLevel, "level" + std::to_string(kLevel - 1), [m = *maze](hm::World& w) { content::build_level(w, m); });
    h.step(2);
  }

  // Clicks a button as a script line {"click": NAME} does; false (with the script's reason) when
  // it is not on screen to be clicked.
  bool click(const std::string& name) {
    auto frames = hm::parse_input_script("{\"click\": \"" + name + "\"}\n{}\n", "click.jsonl");
    hm::ScriptPlayer player(std::get<std::vector<hm::ScriptFrame>>(frames));
    h.automation = [&player](hm::World& w) { player.apply(w); };
    h.step(3);
    h.automation = nullptr;
    if (player.failure()) {
      last_failure = player.failure()->message;
      return false;
    }
    return true;
  }
  std::string last_failure;

  // The network reports the video watched to its end; the rewarded-video handler routes it.
  void watch_video_to_end() {
    test::ensure_reward_routing(h.world(), [this] { h.step(); });
    test::post_watched_video(*ad, "Rewarded_HelpPath_LevelID_" + std::to_string(kLevel));
    h.step();
  }

  game::GUIController& gui() { return *game::GUIController::Instance->get(); }
  int credits() { return h.prefs().get_int("ShowHelpCap"); }
  bool path_visible() { return h.object("HelpPath")->active_self(); }
  bool button_visible() { return h.object("HelpPathButton")->active_in_hierarchy(); }
  bool active(const char* name) { return h.object(name)->active_self(); }
  std::string text(const char* name) { return h.text_of(name).value_or("<none>"); }

  long events_named(std::string_view name) {
    long n = 0;
    for (const hm::LoggedEvent& e : hm::analytics(h.world()).events()) n += e.name == name;
    return n;
  }

  // The help path's sounds played so far, in order.
  Strings sounds() {
    Strings played;
    for (const hm::AudioEvent& e : hm::audio(h.world()).events()) {
      if (e.kind == hm::AudioEvent::Kind::OneShot && e.object_name == "HelpPathSounds") played.push_back(e.clip);
    }
    return played;
  }

  // Steps until the running blink sequence has ended (at most `seconds` of game time).
  bool run_out_the_blinks(float seconds = 20) {
    return h.step_until([&] { return !gui().hp_isNowEnabled; }, static_cast<int>(seconds / kDt));
  }
};

TEST_F(HelpPathLevel, AFirstLaunchHasTwoShowingsThenTheButtonOffersAVideo) {
  ad->rewarded_is_available = true;
  open();
  EXPECT_EQ(credits(), 2) << "topped up at the controller's creation";
  EXPECT_FALSE(path_visible()) << "the path starts hidden";
  EXPECT_EQ(text("HelpPathLeft_text"), "x 2");

  for (int left : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "press leaving " << left);
    ASSERT_TRUE(click("HelpPathButton")) << last_failure;
    EXPECT_TRUE(path_visible());
    EXPECT_FALSE(button_visible()) << "hidden while the path shows";
    EXPECT_EQ(credits(), left);
    ASSERT_TRUE(run_out_the_blinks());
    EXPECT_FALSE(path_visible());
    EXPECT_TRUE(button_visible());
  }
  EXPECT_EQ(text("HelpPathLeft_text"), "");
  EXPECT_EQ(text("HelpPath_GetMore_text"), "GET\nMORE!");
  EXPECT_EQ(events_named("helppath_displayed"), 2);
  EXPECT_EQ(events_named("helppath_used_all"), 0) << "each press had a credit";

  ad->calls.clear();
  ASSERT_TRUE(click("HelpPathButton")) << last_failure;
  EXPECT_FALSE(path_visible()) << "no credit: no path";
  EXPECT_TRUE(active("Panel_HelpPath"));
  EXPECT_EQ(text("HelpPath_RewardedUnlocks_text"),
            "<COLOR=YELLOW> WATCH A</COLOR> VIDEO TO <COLOR=RED>GET +2 </COLOR>EXTRA<COLOR=YELLOW> HINTS NOW!</COLOR>");
  EXPECT_EQ(ad->calls, Strings{"hide_banner"});
  EXPECT_EQ(events_named("helppath_panel_more_credits"), 1);
  EXPECT_EQ(credits(), 0);
}

// From the press: 10 s shown, then four blinks of 0.75 s hidden and 0.75 s shown, then hidden:
// 16 s in all, a tick at each half of each blink, the button back at the end.
TEST_F(HelpPathLevel, ThePathShowsTenSecondsThenBlinksFourTimesWithEightTicks) {
  open();
  hm::audio(h.world()).clear_events();
  std::vector<std::pair<float, bool>> changes;  // scaled seconds after the press, path visible
  bool button_seen_while_showing = false;
  float pressed_at = -1;
  bool was_visible = false;
  auto frames = hm::parse_input_script("{\"click\": \"HelpPathButton\"}\n", "click.jsonl");
  hm::ScriptPlayer player(std::get<std::vector<hm::ScriptFrame>>(frames));
  h.automation = [&player](hm::World& w) { player.apply(w); };
  for (int frame = 0; frame < static_cast<int>(20 / kDt); ++frame) {
    h.step();
    const float now = h.world().time().time;
    const bool visible = path_visible();
    if (visible && pressed_at < 0) pressed_at = now;
    if (pressed_at >= 0 && visible != was_visible) changes.emplace_back(now - pressed_at, visible);
    if (gui().hp_isNowEnabled && button_visible()) button_seen_while_showing = true;
    was_visible = visible;
  }
  h.automation = nullptr;
  ASSERT_FALSE(player.failure()) << player.failure()->message;
  ASSERT_GE(pressed_at, 0) << "the press showed the path";

  const std::vector<std::pair<float, bool>> expected = {{0, true},      {10, false},    {10.75f, true}, {11.5f, false},
                                                        {12.25f, true}, {13, false},    {13.75f, true}, {14.5f, false},
                                                        {15.25f, true}, {16, false}};
  ASSERT_EQ(changes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "change " << i << " expected at " << expected[i].first << " s");
    EXPECT_EQ(changes[i].second, expected[i].second);
    // Within the frame the press was taken in: the sequence's clock starts there.
    EXPECT_NEAR(changes[i].first, expected[i].first, kDt + 1e-3f);
  }
  EXPECT_FALSE(button_seen_while_showing) << "the button stays hidden through the blinks";
  EXPECT_FALSE(gui().hp_isNowEnabled);
  EXPECT_TRUE(button_visible());
  EXPECT_EQ(text("HelpPathLeft_text"), "x 1");
  const std::string tick = content::asset::kSfxHelpTick;
  EXPECT_EQ(sounds(), (Strings{content::asset::kSfxHelpStart, tick, tick, tick, tick, tick, tick, tick, tick,
                               content::asset::kSfxHelpEnd}));
}

TEST_F(HelpPathLevel, PausingWhileThePathShowsExtendsItByThePause) {
  open();
  ASSERT_TRUE(click("HelpPathButton")) << last_failure;
  const float shown_at = h.world().time().unscaled_time;
  h.step_seconds(3);
  ASSERT_TRUE(click("ButtonPause")) << last_failure;
  ASSERT_EQ(h.world().time().time_scale, 0.0f);
  float paused_for = 0;
  for (int i = 0; i < static_cast<int>(12 / kDt); ++i) {
    h.step();
    paused_for += h.world().time().unscaled_delta;
  }
  EXPECT_TRUE(path_visible()) << "12 s of pause, 3 s of showing before: the 10 s are not up";
  ASSERT_TRUE(click("ButtonResume")) << last_failure;
  ASSERT_TRUE(h.step_until([&] { return !path_visible(); }, static_cast<int>(20 / kDt)));
  const float hidden_after = h.world().time().unscaled_time - shown_at;
  // The pause's own click frames count on either side of it.
  EXPECT_NEAR(hidden_after, 10 + paused_for, 4 * kDt);
}

TEST_F(HelpPathLevel, AWatchedVideoGivesTheRewardClosesThePanelAndBringsTheBannerBack) {
  h.prefs().set_string("RCONF_HELPPATH_UNLOCKS", "0");  // no credit at the start
  ad->rewarded_is_available = true;
  open();
  ASSERT_EQ(credits(), 0);
  EXPECT_EQ(text("HelpPath_GetMore_text"), "GET\nMORE!");
  ASSERT_TRUE(click("HelpPathButton")) << last_failure;
  ASSERT_TRUE(active("Panel_HelpPath"));
  ad->calls.clear();

  ASSERT_TRUE(click("ButtonHelpPathVideo")) << last_failure;
  EXPECT_EQ(game::GUIController::myRewardIs.get(), "helppath");
  EXPECT_EQ(ad->calls, (Strings{"show_rewarded Rewarded_HelpPath_LevelID_2"}));
  watch_video_to_end();
  EXPECT_EQ(ad->calls, (Strings{"show_rewarded Rewarded_HelpPath_LevelID_2", "show_banner"}));
  EXPECT_EQ(credits(), 2);
  EXPECT_FALSE(active("Panel_HelpPath"));
  EXPECT_FALSE(path_visible()) << "the player presses the button again to see the path";
  EXPECT_TRUE(button_visible());
  EXPECT_EQ(text("HelpPathLeft_text"), "x 2");
  EXPECT_EQ(text("HelpPath_GetMore_text"), "");
  ASSERT_TRUE(click("HelpPathButton")) << last_failure;
  EXPECT_TRUE(path_visible());
}

TEST_F(HelpPathLevel, WithoutAVideoThePopupShowsAndCloseShutsThePanel) {
  h.prefs().set_string("RCONF_HELPPATH_UNLOCKS", "0");
  ad->rewarded_is_available = true;
  open();
  ASSERT_TRUE(click("HelpPathButton")) << last_failure;
  ad->rewarded_is_available = false;  // gone while the panel is open
  ad->calls.clear();
  ASSERT_TRUE(click("ButtonHelpPathVideo")) << last_failure;
  EXPECT_TRUE(ad->calls.empty()) << "no video to show";
  EXPECT_TRUE(active("nointernet_panel")) << "the no-video popup instead";
  ASSERT_TRUE(h.step_until([&] { return !active("nointernet_panel"); }, static_cast<int>(3 / kDt)));
  EXPECT_EQ(events_named("panel_noInternet"), 1);
  EXPECT_EQ(game::GUIController::myRewardIs.get(), "helppath");
  EXPECT_EQ(credits(), 0);
  EXPECT_TRUE(active("Panel_HelpPath"));

  ASSERT_TRUE(click("ButtonHelpPathClose")) << last_failure;
  EXPECT_FALSE(active("Panel_HelpPath"));
  EXPECT_EQ(ad->calls, (Strings{"show_banner"}));
}

TEST_F(HelpPathLevel, WithNoCreditTheButtonFollowsTheVideoAvailability) {
  h.prefs().set_string("RCONF_HELPPATH_UNLOCKS", "0");
  open();
  EXPECT_FALSE(button_visible()) << "no credit and no video";
  EXPECT_FALSE(click("HelpPathButton"));

  // The network reports a change of availability; the rewarded-video handler passes it on.
  test::ensure_reward_routing(h.world(), [this] { h.step(); });
  auto availability = [&](bool available) {
    ad->rewarded_is_available = available;
    ad->post({hm::AdEventKind::RewardedAvailabilityChanged, {}, available, {}});
    h.step();
  };
  availability(true);
  EXPECT_TRUE(button_visible());
  EXPECT_EQ(text("HelpPathLeft_text"), "");
  EXPECT_EQ(text("HelpPath_GetMore_text"), "GET\nMORE!");

  availability(false);
  EXPECT_FALSE(button_visible());

  // With a credit a drop in availability changes nothing.
  h.prefs().set_int("ShowHelpCap", 1);
  availability(true);
  availability(false);
  EXPECT_TRUE(button_visible());
  EXPECT_EQ(text("HelpPathLeft_text"), "x 1");
}

TEST_F(HelpPathLevel, SwitchedOffRemotelyTheButtonStaysHiddenButCreditsAreToppedUp) {
  h.prefs().set_string("RCONF_HELPPATH_DISABLED", "DISABLED");
  ad->rewarded_is_available = true;
  open();
  EXPECT_EQ(credits(), 2);
  EXPECT_FALSE(button_visible());
  EXPECT_FALSE(click("HelpPathButton"));
  EXPECT_FALSE(path_visible());
  gui().Help_Path_Button_Show();  // a video becoming available does not bring it back
  EXPECT_FALSE(button_visible());
}

TEST_F(HelpPathLevel, TheStateDumpFollowsTheCreditsTheShowingAndTheButton) {
  ad->rewarded_is_available = true;
  h.prefs().set_string("RCONF_HELPPATH_UNLOCKS", "1");
  open();
  auto help_path = [&] { return nlohmann::json::parse(automation::state_dump(h.world()))["help_path"]; };
  EXPECT_EQ(help_path(), nlohmann::json::parse(R"({"credits": 1, "showing": false, "visible": false, "button": "x 1"})"));
  ASSERT_TRUE(click("HelpPathButton")) << last_failure;
  EXPECT_EQ(help_path(), nlohmann::json::parse(R"({"credits": 0, "showing": true, "visible": true, "button": null})"));
  ASSERT_TRUE(h.step_until([&] { return !path_visible(); }, static_cast<int>(12 / kDt)));
  EXPECT_EQ(help_path(), nlohmann::json::parse(R"({"credits": 0, "showing": true, "visible": false, "button": null})"))
      << "a blink's dark half";
  ASSERT_TRUE(run_out_the_blinks());
  EXPECT_EQ(help_path(), nlohmann::json::parse(R"({"credits": 0, "showing": false, "visible": false, "button": "GET\nMORE!"})"));
}

}  // namespace
