#pragma once
// The menu as the game builds it, on an in-memory store whose user data folder is a temp folder
// of the test's own, so the level chooser finds best runs in its `replays/` folder; eight small
// level scenes to load into. Scripts click the menu's buttons by name as a player taps them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "content/replay/run_replay.hpp"
#include "flow/best_run_bar.hpp"
#include "platform/core/app_version.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/services/user_data_folder.hpp"
#include "platform/ui/interface_input.hpp"
#include "prefs/temp_dir.hpp"
#include "replay/replay_library.hpp"
#include "replay/replay_playback.hpp"
#include "services/splash_screen.hpp"
#include "support/fake_ads.hpp"

namespace test {

class WatchBestRun : public ::testing::Test {
protected:
  hm::testing::TempDir dir;
  hm::Harness h;

  void SetUp() override {
    hm::reset_process_state();
    hm::log::clear();
    h.frame_delta = 1.0f / 50;
    content::register_procedural_assets(h.world());
    start_fake_ad_network(h.world());
    game::splash_screen::normalSplashDone = true;
    hm::user_data_folder(h.world()).use(dir.path());
    h.world().scenes().add(0, "menu", [](hm::World& w) { content::build_menu(w, {}); });
    for (int i = 1; i <= 8; ++i) {
      h.world().scenes().add(i, "level" + std::to_string(i - 1), [](hm::World& w) { w.create("LevelMarker"); });
    }
  }

  void open_menu() {
    h.world().load_scene_now(0);
    h.step(2);
  }

  // A short finished run of `level`, as the recorder keeps one.
  static content::replay::RunReplay a_run(int level, float seconds = 61.5f) {
    content::replay::RunReplay run;
    run.header.game_version = hm::app_version();
    run.header.level = level;
    run.header.character = "Instantiate_Maze";
    run.header.shirt = "Instantiate_Normal";
    run.header.joystick_names = {"Movement"};
    run.header.outcome = {true, seconds, 25, 2};
    for (int i = 0; i < 30; ++i) {
      content::replay::ReplayFrame frame;
      frame.unscaled_dt = 1.0f / 60;
      frame.joysticks = {{0, i < 10 ? 0.0f : 1.0f}};
      run.frames.push_back(frame);
    }
    return run;
  }

  std::filesystem::path best_file(int level) {
    return replay::best_run_path(replay::replays_folder(h.world()), level);
  }

  void keep_best_run(int level) { keep(a_run(level)); }
  void keep(const content::replay::RunReplay& run) {
    std::filesystem::create_directories(replay::replays_folder(h.world()));
    ASSERT_EQ(content::replay::write_replay_file(best_file(run.header.level), run), "");
  }

  // Frames as the game's loop runs them while a replay plays: the interface step, then the
  // playback in place of World::step_frame, one recorded frame each.
  void playback_frames(int frames) {
    for (int i = 0; i < frames && replay::replay_playback(h.world()).active(); ++i) {
      hm::interface_input_step(h.world());
      replay::replay_playback(h.world()).play_frame(h.world(), h.frame_delta, true);
    }
  }

  void write_damaged(int level, const std::string& bytes) {
    std::filesystem::create_directories(replay::replays_folder(h.world()));
    hm::testing::write_file(best_file(level), bytes);
  }

  // Plays the script's lines into the menu that is open, to their end; the player's failure, if any.
  std::string play(const std::string& script) {
    auto parsed = hm::parse_input_script(script, "run.jsonl");
    if (auto* error = std::get_if<hm::ScriptError>(&parsed)) return error->message;
    hm::ScriptPlayer player(std::get<std::vector<hm::ScriptFrame>>(std::move(parsed)));
    bool more = true;
    h.automation = [&](hm::World& w) { more = player.apply(w); };
    for (int frame = 0; more && frame < 2000; ++frame) h.step();
    h.automation = nullptr;
    return player.failure() ? player.failure()->message : "";
  }

  // The chooser, as a player opens it from the start panel.
  void open_chooser() {
    open_menu();
    ASSERT_EQ(play("{\"click\": \"Play\"}\n{\"repeat\": 3}\n"), "");
    ASSERT_TRUE(shown("Panel_ChooseLevel"));
  }

  bool shown(std::string_view name) const {
    const hm::Object* o = h.object(name);
    return o && o->active_in_hierarchy();
  }

  game::BestRunBar& bar() { return *h.object("BestRunBar")->get<game::BestRunBar>(); }

  // The caption pinned under a level's podium: its number and name, points and best time.
  std::string podium_caption(int level) {
    const hm::Object* pin = h.object("L" + std::to_string(level) + "_Label");
    if (!pin) return "(no label)";
    const hm::Object* text = pin->find_child("Backing")->find_child("Text");
    return text->get<hm::Text>()->text;
  }

  std::string focused() {
    const hm::FocusCandidate* c = hm::interface_input(h.world()).focus().current();
    const hm::Object* o = c ? c->object.get() : nullptr;
    return o ? o->name : "";
  }

  bool logged(std::string_view part) const {
    for (const hm::log::Line& line : hm::log::lines()) {
      if (line.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace test
