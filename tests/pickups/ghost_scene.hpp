#pragma once
// A level built by the game's own level builder from a small hand-made maze, for the ghosts: an
// open room with two release triggers, each with its ghost two cells away, a blue gem, the
// start line and the exit. The same maze is registered as the level's scene, so a restart
// reloads it. The ad network runs on a recording fake (tests/support/fake_ads.hpp): a test says
// whether a video is ready, and a video watched to its end is reported through the fake, so the
// game's rewarded-video handler routes its reward to the ghost controller.
//
// The player's input goes in as a player's would: the panel's buttons are clicked by name
// through the input script (a touch on the button), the joystick through its axis. The runner is
// put onto a trigger or a gem by moving it there, as the pickup tests do.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "../flow/flow_scene.hpp"
#include "content/level/level_scene.hpp"
#include "content/maze/maze_file.hpp"
#include "content/procedural/assets.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/control_choice.hpp"
#include "pickups/gem_blue.hpp"
#include "pickups/ghost.hpp"
#include "pickups/ghost_chase.hpp"
#include "pickups/ghost_controller.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/ui/rect_layout.hpp"
#include "progress/score_counter.hpp"

namespace test {

// Rows from the top (largest z). Trigger 1 (col 2) owns the ghost above it, trigger 2 (col 8)
// the ghost below it; the blue gem sits beside the spawn.
inline constexpr const char* kGhostRoom =
    "cell 1\n"
    "origin 0 0\n"
    "theme hedge\n"
    "grid\n"
    "###########\n"
    "#....E....#\n"
    "#.........#\n"
    "#.G.......#\n"
    "#.........#\n"
    "#.R.....R.#\n"
    "#.........#\n"
    "#.......G.#\n"
    "#.........#\n"
    "#####S#####\n"
    "#..B.P....#\n"
    "###########\n";

inline content::maze::Maze parse_test_maze(int level, const std::string& body) {
  auto maze = content::maze::parse_maze("level " + std::to_string(level) + "\n" + body, "ghost_test.txt");
  EXPECT_TRUE(maze.ok()) << maze.error().to_string();
  return maze.ok() ? *maze : content::maze::Maze{};
}

class GhostScene : public ::testing::Test {
protected:
  static constexpr int kLevel = 3;
  static constexpr float kDt = 0.02f;

  hm::Harness h;
  hm::FakeAdBackend* ad = nullptr;  // the ad network, started on a recording fake
  content::maze::Maze maze;
  int builds = 0;
  std::optional<hm::ScriptPlayer> script;

  void SetUp() override {
    hm::reset_process_state();
    h.frame_delta = kDt;  // one physics step per frame
  }

  // The ad network the level runs with: the recording fake, an interstitial ready.
  virtual void start_ad_network() {
    ad = start_fake_ad_network(h.world());
    ad->interstitial_is_ready = true;
  }

  // Builds the level from `body` (the ghost room by default); keys the first frame reads are set
  // before.
  void open(bool joystick = true, const std::string& body = kGhostRoom) {
    if (joystick) {
      game::choose_joystick_controls(h.prefs());
    } else {
      game::choose_swipe_controls(h.prefs());
    }
    start_ad_network();
    content::register_procedural_assets(h.world());
    h.input().register_joystick("Movement");
    maze = parse_test_maze(kLevel, body);
    h.world().scenes().add(0, "menu", [](hm::World& w) { w.create("MenuScene"); });
    h.load(kLevel, "level" + std::to_string(kLevel - 1), [this](hm::World& w) {
      ++builds;
      content::build_level(w, maze);
    });
    add_reward_routing(h.world());  // as the ad network's start-up left it in the menu
    h.step();
  }

  hm::Object& player() { return *h.object("Player"); }
  hm::Object* ghost_group(int n) { return h.object("Ghost" + std::to_string(n)); }
  game::ghost* ghost(int n) {
    hm::Object* g = ghost_group(n);
    return g ? g->get<game::ghost>() : nullptr;
  }
  game::ghostController& controller() { return *game::ghostController::Instance->get(); }
  bool active(const std::string& name) {
    hm::Object* o = h.object(name);
    return o && o->active_in_hierarchy();
  }
  // A child of ghost n's group, by name.
  hm::Object* part(int n, const char* name) {
    hm::Object* g = ghost_group(n);
    return g ? g->find_child(name) : nullptr;
  }
  bool part_active(int n, const char* name) {
    hm::Object* p = part(n, name);
    return p && p->active_in_hierarchy();
  }

  // Moves the runner (its feet) onto the floor of `cell`.
  void put_runner(content::maze::Cell cell) {
    player().transform.set_position(maze.centre(cell) + hm::Vec3{0, 0.95f, 0});
  }
  // The runner walks into release trigger n (1-based); it stays there.
  void release(int n) {
    put_runner(maze.ghosts[static_cast<std::size_t>(n - 1)].trigger.cell);
    h.step();
  }
  // Releases ghost n and waits for its encounter to start; false if it never does.
  bool caught_by(int n) {
    release(n);
    return h.step_until([&] { return ghost(n) && ghost(n)->encounter_started(); }, 500);
  }
  // Releases ghost n and waits for its panel.
  bool panel_after(int n) {
    if (!caught_by(n)) return false;
    return h.step_until([&] { return active("PanelGhost"); }, 200);
  }

  // A player's click on the button named `name` (a touch on it), then `after` more frames.
  void click(const std::string& name, int after = 1) {
    auto frames = hm::parse_input_script("{\"click\": \"" + name + "\"}\n{}\n", "click.jsonl");
    script.emplace(std::get<std::vector<hm::ScriptFrame>>(frames));
    h.automation = [this](hm::World& w) { script->apply(w); };
    h.step(2 + after);
    h.automation = nullptr;
    if (script->failure()) ADD_FAILURE() << script->failure()->message;
  }

  void step_seconds_of_game(double seconds) {
    const double until = h.world().precise_time() + seconds;
    while (h.world().precise_time() < until) h.step();
  }

  long one_shots_of(const std::string& clip) {
    long n = 0;
    for (const auto& e : hm::audio(h.world()).events()) n += e.kind == hm::AudioEvent::Kind::OneShot && e.clip == clip;
    return n;
  }
  long fight_sounds() { return one_shots_of(content::asset::kSfxFight); }

  float restart_x() { return h.object("restart_button")->get<hm::RectLayout>()->offset.x; }
  // The "continue" video watched to its end: the network reports it at the end of a frame, and
  // the rewarded-video handler routes the reward to the ghost controller.
  void grant_continue() {
    post_watched_video(*ad, "Rewarded_ContinueLevel");
    h.step();
  }

  bool joystick_held() { return game::UltimateController::Instance->get()->stopMovingPopup; }
};

}  // namespace test
