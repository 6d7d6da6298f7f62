// Rewarded videos end to end on the desktop ad network, headless, in the game's own scenes: the
// player asks for a video with a tap or a click, the 15 s card plays, and the reward reaches its
// owner only when the card was watched to its end; a card closed early ({"click": "ad_close"}) or
// no video at all (no fill) grants nothing. The points from the menu's watch object, the ghost
// panel's continue, the help path's extra credits.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "content/level/level_scene.hpp"
#include "content/maze/maze_file.hpp"
#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/control_choice.hpp"
#include "flow/gui_controller.hpp"
#include "pickups/ghost.hpp"
#include "pickups/ghost_controller.hpp"
#include "platform/desktop/desktop_ad_network.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/services/analytics.hpp"
#include "services/analytics_events.hpp"
#include "support/reward_routing.hpp"
#include "../pickups/ghost_scene.hpp"

namespace {

using Strings = std::vector<std::string>;

// How the player's video ends.
enum class Ending { WatchedToTheEnd, ClosedEarly, NoVideo };

struct EndingCase {
  const char* name;
  Ending ending;
};
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

const EndingCase kEndings[] = {{"WatchedToTheEnd", Ending::WatchedToTheEnd},
                               {"ClosedEarly", Ending::ClosedEarly},
                               {"NoVideo", Ending::NoVideo}};

std::string case_name(const testing::TestParamInfo<EndingCase>& test_case) { return test_case.param.name; }

// Starts `world`'s ad network on the desktop network with all three units, as the start-up does;
// without fill no rewarded video ever loads.
void start_desktop_ads(hm::World& world, bool fill) {
  hm::AdNetworkSettings settings;
  settings.fill_rewarded = fill ? 1 : 0;
  hm::AdNetwork& ads = hm::ad_network(world);
  ads.set_backend(hm::make_desktop_ad_network(world, settings));
  for (hm::AdUnit unit : {hm::AdUnit::RewardedVideo, hm::AdUnit::Banner, hm::AdUnit::Interstitial}) {
    ads.init(settings.app_key, unit);
  }
}

long events_named(hm::World& world, std::string_view name) {
  long n = 0;
  for (const hm::LoggedEvent& e : hm::analytics(world).events()) n += e.name == name;
  return n;
}

bool shown(hm::Harness& h, const char* name) {
  const hm::Object* o = h.object(name);
  return o && o->active_in_hierarchy();
}

// Plays script lines as --script does, one frame each plus the frames a click needs to end;
// false with the script's reason when a line cannot be played.
bool play(hm::Harness& h, const std::string& lines, std::string& failure) {
  auto parsed = hm::parse_input_script(lines, "rewarded.jsonl");
  if (auto* error = std::get_if<hm::ScriptError>(&parsed)) {
    failure = error->message;
    return false;
  }
  auto& frames = std::get<std::vector<hm::ScriptFrame>>(parsed);
  int count = 2;
  for (const hm::ScriptFrame& f : frames) count += f.repeat;
  hm::ScriptPlayer player(std::move(frames));
  h.automation = [&player](hm::World& w) { player.apply(w); };
  h.step(count);
  h.automation = nullptr;
  if (player.failure()) failure = player.failure()->message;
  return !player.failure();
}

// What the player does once the card is up (or would be): watch it out, or close it after 5 s.
std::string after_the_ask(Ending ending, float dt) {
  const int card = static_cast<int>(hm::kRewardedSeconds / dt) + 10;
  const int five_seconds = static_cast<int>(5 / dt);
  if (ending == Ending::ClosedEarly) {
    return "{\"repeat\": " + std::to_string(five_seconds) + "}\n{\"click\": \"ad_close\"}\n{\"repeat\": 5}\n";
  }
  return "{\"repeat\": " + std::to_string(card) + "}\n";
}

// ---------------------------------------------------------------- the menu's watch object

class MenuWatchVideo : public ::testing::TestWithParam<EndingCase> {
protected:
  static constexpr float kDt = 1.0f / 60;
  hm::Harness h;
  std::string failure;

  void SetUp() override {
    hm::reset_process_state();
    h.frame_delta = kDt;
    game::firebase_init_bfr::isFirebaseInit = true;
    content::register_procedural_assets(h.world());
    h.prefs().set_int("SaveTotalScore", 25);
    start_desktop_ads(h.world(), GetParam().ending != Ending::NoVideo);
    h.world().scenes().add(3, "level2", [](hm::World& w) { w.create("LevelTwoMarker"); });
    h.load(0, "menu", [](hm::World& w) { content::build_menu(w, content::MenuConfig{}); });
    test::add_reward_routing(h.world());
    h.step(60);  // the first video loads
  }
};

TEST_P(MenuWatchVideo, TheWatchObjectGivesTenPointsForAVideoWatchedToItsEnd) {
  const Ending ending = GetParam().ending;
  ASSERT_TRUE(play(h, "{\"click\": \"Characters\"}\n{\"repeat\": 60}\n{\"tap\": \"A6_watch\"}\n{\"repeat\": 3}\n", failure))
      << failure;
  EXPECT_EQ(game::GUIController::myRewardIs.get(), "extrapoints");
  if (ending == Ending::NoVideo) {
    EXPECT_FALSE(shown(h, "AdRewarded"));
    EXPECT_TRUE(shown(h, "nointernet_panel")) << "the no-video popup";
  } else {
    EXPECT_TRUE(shown(h, "AdRewarded")) << "the card";
  }
  ASSERT_TRUE(play(h, after_the_ask(ending, kDt), failure)) << failure;
  EXPECT_FALSE(shown(h, "AdRewarded"));
  EXPECT_FALSE(shown(h, "nointernet_panel")) << "gone after 2 s";

  const bool rewarded = ending == Ending::WatchedToTheEnd;
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), rewarded ? 35 : 25);
  EXPECT_EQ(h.text_of("hedra_points"), rewarded ? "35" : "25");
  EXPECT_EQ(events_named(h.world(), "ad_rewardedReward_extraPoints"), rewarded ? 1 : 0);
  EXPECT_EQ(events_named(h.world(), "panel_noInternet"), ending == Ending::NoVideo ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, MenuWatchVideo, testing::ValuesIn(kEndings), case_name);

// ---------------------------------------------------------------- the ghost panel's continue

class GhostPanelVideo : public test::GhostScene, public testing::WithParamInterface<EndingCase> {
protected:
  void start_ad_network() override {
    game::firebase_init_bfr::isFirebaseInit = true;
    start_desktop_ads(h.world(), GetParam().ending != Ending::NoVideo);
  }
};

TEST_P(GhostPanelVideo, AVideoWatchedToItsEndLetsTheRunnerGoOn) {
  const Ending ending = GetParam().ending;
  open();
  h.step(60);  // the first video loads
  game::scoreCounter::score = 5;
  ASSERT_TRUE(panel_after(1));
  std::string failure;
  if (ending == Ending::NoVideo) {
    EXPECT_FALSE(active("continueRVads_button")) << "no video, no video button";
    EXPECT_FALSE(play(h, "{\"click\": \"continueRVads_button\"}\n", failure));
    EXPECT_TRUE(active("PanelGhost"));
    return;
  }
  ASSERT_TRUE(play(h, "{\"click\": \"continueRVads_button\"}\n", failure)) << failure;
  EXPECT_TRUE(shown(h, "AdRewarded"));
  ASSERT_TRUE(play(h, after_the_ask(ending, kDt), failure)) << failure;
  h.step();

  if (ending == Ending::ClosedEarly) {
    EXPECT_TRUE(active("PanelGhost")) << "the panel waits on";
    EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Waiting);
    EXPECT_EQ(events_named(h.world(), "ad_rewardedReward_Continue"), 0);
    return;
  }
  EXPECT_FALSE(active("PanelGhost"));
  EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Released);
  EXPECT_EQ(game::scoreCounter::score.get(), 5) << "a video costs nothing";
  EXPECT_EQ(events_named(h.world(), "ad_rewardedReward_Continue"), 1);
  EXPECT_EQ(events_named(h.world(), "ad_rewardedReward_Continue_id_3"), 1) << "the level index";
}

INSTANTIATE_TEST_SUITE_P(Endings, GhostPanelVideo, testing::ValuesIn(kEndings), case_name);

// ---------------------------------------------------------------- the help path's extra credits

// A route from the spawn over the start line to the exit, round the middle wall.
constexpr const char* kPathMaze =
    "level 2\ncell 3\norigin 0 0\ntheme desert\ngrid\n"
    "#######\n#..E..#\n#.###.#\n#.o.D.#\n###S###\n#.P.B.#\n#######\n";

class HelpPathVideo : public ::testing::TestWithParam<EndingCase> {
protected:
  static constexpr float kDt = 1.0f / 60;
  hm::Harness h;
  std::string failure;

  void SetUp() override {
    hm::reset_process_state();
    h.frame_delta = kDt;
    game::firebase_init_bfr::isFirebaseInit = true;
    game::choose_joystick_controls(h.prefs());
    h.prefs().set_string("RCONF_HELPPATH_UNLOCKS", "0");  // no credit to start with
    content::register_procedural_assets(h.world());
    start_desktop_ads(h.world(), GetParam().ending != Ending::NoVideo);
    auto maze = content::maze::parse_maze(kPathMaze, "path.txt");
    ASSERT_TRUE(maze.ok()) << maze.error().to_string();
    h.load(2, "level1", [m = *maze](hm::World& w) { content::build_level(w, m); });
    test::add_reward_routing(h.world());
    h.step(60);  // the first video loads, and the button hears of it
  }
  int credits() { return h.prefs().get_int("ShowHelpCap"); }
};

TEST_P(HelpPathVideo, AVideoWatchedToItsEndGivesMoreCredits) {
  const Ending ending = GetParam().ending;
  if (ending == Ending::NoVideo) {
    EXPECT_FALSE(shown(h, "HelpPathButton")) << "no credit and no video: nothing to offer";
    EXPECT_EQ(credits(), 0);
    return;
  }
  EXPECT_EQ(h.text_of("HelpPath_GetMore_text"), "GET\nMORE!") << "the video's availability reached the button";
  ASSERT_TRUE(play(h, "{\"click\": \"HelpPathButton\"}\n{\"repeat\": 3}\n{\"click\": \"ButtonHelpPathVideo\"}\n{\"repeat\": 3}\n", failure)) << failure;
  EXPECT_EQ(game::GUIController::myRewardIs.get(), "helppath");
  EXPECT_TRUE(shown(h, "AdRewarded"));
  ASSERT_TRUE(play(h, after_the_ask(ending, kDt), failure)) << failure;

  if (ending == Ending::ClosedEarly) {
    EXPECT_EQ(credits(), 0);
    EXPECT_TRUE(shown(h, "Panel_HelpPath")) << "the panel that asked stays open";
    return;
  }
  EXPECT_EQ(credits(), 2);
  EXPECT_FALSE(shown(h, "Panel_HelpPath"));
  EXPECT_EQ(h.text_of("HelpPathLeft_text"), "x 2");
  EXPECT_EQ(events_named(h.world(), "ad_rewardedReward_helppath_id_2"), 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, HelpPathVideo, testing::ValuesIn(kEndings), case_name);

}  // namespace
