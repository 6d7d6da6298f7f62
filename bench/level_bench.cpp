// Headless cost of the real mazes: one frame of the largest maze (logic and physics, the bot
// at the stick), a whole bot run measured as simulated seconds per wall-clock second, and the
// load of a level from the menu to its first playable frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "automation/help_path_bot.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "progress/end_timer2.hpp"

namespace {

constexpr int kLargestMaze = 8;

struct LevelRun {
  hm::Harness h;
  automation::HelpPathBot bot{{}};
  game::EndTimer2* exit = nullptr;

  explicit LevelRun(int level_index) {
    hm::log::set_quiet(true);
    hm::reset_process_state();
    game::choose_joystick_controls(h.prefs());
    content::register_procedural_assets(h.world());
    content::register_scenes(h.world().scenes());
    h.world().load_scene_now(level_index);
    bot = automation::HelpPathBot(automation::HelpPathBot::markers_of(h.world()));
    exit = h.object("Exit")->get<game::EndTimer2>();
  }
  void frame() {
    bot.drive(h.world());
    h.step();
  }
};

void BM_LargestMazeFrame(benchmark::State& state) {
  LevelRun run(kLargestMaze);
  for (int i = 0; i < 600; ++i) run.frame();  // into the maze, past the start line
  for (auto _ : state) run.frame();
}
BENCHMARK(BM_LargestMazeFrame)->Unit(benchmark::kMicrosecond);

void BM_BotRunOfTheLargestMaze(benchmark::State& state) {
  double simulated = 0;
  for (auto _ : state) {
    LevelRun run(kLargestMaze);
    while (!run.exit->EndOfLevel && run.h.world().time().time < 1000) run.frame();
    simulated += run.h.world().precise_time();
  }
  state.counters["simulated_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotRunOfTheLargestMaze)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// From the menu to a level's first playable frame, as a level tap starts it once its 0.5 s wait
// is over: from load_scene_async(level) until the frame after the load, in which the level's
// components have had their first frame. Each iteration is a fresh game in the menu (not
// timed), so meshes and sounds made on first use count, as on a player's first level of a run.
// "frames" is how many frames that took; in the window each of them lasts at least a display
// refresh, so "at_60_hz_s" is the time it cannot go below at 60 frames a second.
void BM_MenuToFirstPlayableFrame(benchmark::State& state) {
  const int level_index = static_cast<int>(state.range(0));
  hm::log::set_quiet(true);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    hm::reset_process_state();
    auto h = std::make_unique<hm::Harness>();
    game::choose_joystick_controls(h->prefs());
    content::register_procedural_assets(h->world());
    content::register_scenes(h->world().scenes());
    h->world().load_scene_now(content::kMenuIndex);
    h->world().step_frame(h->frame_delta);  // the menu's first frame
    state.ResumeTiming();
    const hm::LoadHandle load = h->world().load_scene_async(level_index);
    for (frames = 0; !load.done(); ++frames) h->world().step_frame(h->frame_delta);
    h->world().step_frame(h->frame_delta);  // the level's first frame
    ++frames;
    if (h->world().active_scene_index() != level_index) state.SkipWithError("the level did not load");
    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["at_60_hz_s"] = frames / 60.0;
}
BENCHMARK(BM_MenuToFirstPlayableFrame)->Arg(1)->Arg(kLargestMaze)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
