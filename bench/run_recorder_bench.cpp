// What recording a run costs the frame: the recorder's capture of one frame's input (the stick,
// the touches, the presses) and its end-of-frame work (the track sample, the exit's check) in the
// largest maze, and a whole frame of that maze with and without the recorder, the bot at the
// stick.
#include <benchmark/benchmark.h>

#include "automation/help_path_bot.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "replay/run_recorder.hpp"

namespace {

constexpr int kLargestMaze = 8;

struct RecordedLevel {
  hm::Harness h;
  replay::RunRecorder& recorder = replay::run_recorder(h.world());
  automation::HelpPathBot bot{{}};
  bool recording;

  explicit RecordedLevel(bool record) : recording(record) {
    hm::log::set_quiet(true);
    hm::reset_process_state();
    game::choose_joystick_controls(h.prefs());
    content::register_procedural_assets(h.world());
    content::register_scenes(h.world().scenes());
    h.world().load_scene_now(kLargestMaze);
    bot = automation::HelpPathBot(automation::HelpPathBot::markers_of(h.world()));
    for (int i = 0; i < 600; ++i) frame();  // into the maze, past the start line: the track samples
  }
  void frame() {
    bot.drive(h.world());
    if (recording) recorder.capture(h.world(), h.frame_delta);
    h.step();
  }
  // A fresh recording before the run grows beyond what a replay holds.
  void keep_room(benchmark::State& state) {
    if (!recorder.current() || recorder.current()->frames.size() < 400000) return;
    state.PauseTiming();
    recorder.before_scene_build(h.world(), kLargestMaze);
    state.ResumeTiming();
  }
};

void BM_RecorderCaptureAndEndOfFrame(benchmark::State& state) {
  RecordedLevel level(true);
  level.h.input().touches.push_back({0, hm::TouchPhase::Moved, {400, 300}, {2, 1}, false});
  hm::World& world = level.h.world();
  for (auto _ : state) {
    level.recorder.capture(world, level.h.frame_delta);
    level.recorder.after_frame(world);
    level.keep_room(state);
  }
  state.counters["recording"] = level.recorder.recording() ? 1 : 0;
}
BENCHMARK(BM_RecorderCaptureAndEndOfFrame)->Unit(benchmark::kNanosecond);

void BM_LargestMazeFrameRecorded(benchmark::State& state) {
  RecordedLevel level(state.range(0) != 0);
  for (auto _ : state) {
    level.frame();
    level.keep_room(state);
  }
}
BENCHMARK(BM_LargestMazeFrameRecorded)->Arg(0)->Arg(1)->ArgName("recorder")->Unit(benchmark::kMicrosecond);

}  // namespace
