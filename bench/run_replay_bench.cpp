// Cost and size of a long run's replay: 6000 frames (two minutes at 50 frames a second) of the
// joystick held mostly steady, with a little drift and a jump now and then. The `bytes` counter
// is the file's size.
#include <string>

#include <benchmark/benchmark.h>

#include "content/replay/run_replay.hpp"

namespace {

namespace replay = content::replay;

replay::RunReplay steady_run() {
  replay::RunReplay r;
  r.header.game_version = "0.1.0";
  r.header.level = 4;
  r.header.character = "fox";
  r.header.shirt = "plain";
  r.header.joystick_names = {"move"};
  r.header.button_names = {"jump", "turn", "pause"};
  hm::Vec2 stick{0.0f, 0.9f};
  for (int i = 0; i < 6000; ++i) {
    replay::ReplayFrame f;
    f.unscaled_dt = 0.02f;
    if (i % 250 == 0) stick.x = (i / 250) % 2 ? 0.3f : -0.2f;  // a steer every five seconds
    f.joysticks = {stick};
    if (i % 400 == 7) f.pressed = {0};
    r.frames.push_back(f);
  }
  return r;
}

void BM_RunReplayEncode(benchmark::State& state) {
  const replay::RunReplay run = steady_run();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = replay::encode(run);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["frames"] = static_cast<double>(run.frames.size());
}
BENCHMARK(BM_RunReplayEncode);

void BM_RunReplayDecode(benchmark::State& state) {
  const std::string bytes = replay::encode(steady_run());
  for (auto _ : state) {
    replay::Result r = replay::decode(bytes);
    if (!r) state.SkipWithError(r.error().message.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_RunReplayDecode);

}  // namespace
