// Headless cost of the real mazes: one frame of the largest maze (logic and physics, the bot
// at the stick), and a whole bot run measured as simulated seconds per wall-clock second.
#include <benchmark/benchmark.h>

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

}  // namespace
