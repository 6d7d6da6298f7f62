// The no-video popup of the game's own menu and levels: wired to the scene controller, hidden
// until a rewarded video is asked for and none can be had, then up for 2 s of game time (a pause
// holds it) before "panel_noInternet" is logged. It is a notice: touches go through it to the
// buttons below.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "content/level/level_scene.hpp"
#include "content/maze/maze_file.hpp"
#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/control_choice.hpp"
#include "flow/gui_controller.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/services/analytics.hpp"
#include "support/fake_ads.hpp"

namespace {

constexpr const char* kMaze =
    "level 2\ncell 3\norigin 0 0\ntheme desert\ngrid\n"
    "#######\n#..E..#\n#.###.#\n#.o.D.#\n###S###\n#.P.B.#\n#######\n";
constexpr const char* kPopupText = "No video available right now.\nTry again later.";

class NoVideoPopup : public ::testing::Test {
protected:
  static constexpr float kDt = 1.0f / 50;
  hm::Harness h;
  hm::FakeAdBackend* ad = nullptr;
  std::string failure;

  void SetUp() override {
    hm::reset_process_state();
    h.frame_delta = kDt;
    game::choose_joystick_controls(h.prefs());
    content::register_procedural_assets(h.world());
    ad = test::start_fake_ad_network(h.world());
  }
  void open_level() {
    auto maze = content::maze::parse_maze(kMaze, "popup.txt");
    ASSERT_TRUE(maze.ok()) << maze.error().to_string();
    h.load(2, "level1", [m = *maze](hm::World& w) { content::build_level(w, m); });
    h.step(2);
  }
  void open_menu() {
    h.load(0, "menu", [](hm::World& w) { content::build_menu(w, content::MenuConfig{}); });
    h.step(2);
  }

  bool click(const std::string& name) {
    auto frames = hm::parse_input_script("{\"click\": \"" + name + "\"}\n{}\n", "click.jsonl");
    hm::ScriptPlayer player(std::get<std::vector<hm::ScriptFrame>>(frames));
    h.automation = [&player](hm::World& w) { player.apply(w); };
    h.step(3);
    h.automation = nullptr;
    if (player.failure()) failure = player.failure()->message;
    return !player.failure();
  }
  bool popup_up() { return h.object("nointernet_panel")->active_self(); }
  long popup_events() {
    long n = 0;
    for (const hm::LoggedEvent& e : hm::analytics(h.world()).events()) n += e.name == "panel_noInternet";
    return n;
  }
  void step_seconds(float seconds) { h.step(static_cast<int>(seconds / kDt)); }
};

TEST_F(NoVideoPopup, TheMenuAndTheLevelsCarryItHidden) {
  for (bool level : {false, true}) {
    SCOPED_TRACE(level ? "level" : "menu");
    if (level) {
      open_level();
    } else {
      open_menu();
    }
    hm::Object* popup = h.object("nointernet_panel");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(game::GUIController::Instance->get()->nointernet_panel.get(), popup);
    EXPECT_FALSE(popup->active_self());
    EXPECT_EQ(h.text_of("NoVideoText"), kPopupText);
  }
}

// In a level: the help path's video is asked for once the video has gone; the popup shows, the
// player pauses under it (the buttons below still take the clicks) and the 2 s wait stands still
// until the game resumes.
TEST_F(NoVideoPopup, ItStaysTwoSecondsOfGameTimeAndLetsClicksThrough) {
  h.prefs().set_string("RCONF_HELPPATH_UNLOCKS", "0");
  ad->rewarded_is_available = true;
  open_level();
  ASSERT_TRUE(click("HelpPathButton")) << failure;
  ad->rewarded_is_available = false;
  ASSERT_TRUE(click("ButtonHelpPathVideo")) << failure;
  EXPECT_EQ(test::call_count(*ad, "show_rewarded Rewarded_HelpPath_LevelID_2"), 0);
  ASSERT_TRUE(popup_up());

  h.press("pause");
  h.step();
  ASSERT_EQ(h.world().time().time_scale, 0.0f);
  step_seconds(5);
  EXPECT_TRUE(popup_up()) << "the wait is in game time";
  EXPECT_EQ(popup_events(), 0);
  ASSERT_TRUE(click("ButtonResume")) << failure << " (under the popup)";
  ASSERT_EQ(h.world().time().time_scale, 1.0f);

  step_seconds(1.6f);
  EXPECT_TRUE(popup_up());
  step_seconds(0.5f);
  EXPECT_FALSE(popup_up());
  EXPECT_EQ(popup_events(), 1);
}

}  // namespace
