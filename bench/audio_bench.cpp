// The cost of the game's music: writing down a tune's score (what making the clip costs now,
// at every level build, headless runs included), rendering it whole (what it cost when every
// tune was synthesized up front), and streaming one second of it (what the sound device pays as
// it plays, on its own thread). Also the headless start of a level up to its first frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/procedural/assets.hpp"
#include "content/procedural/sounds.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"

namespace {

namespace p = content::procedural;

// The slowest tune to render (its square lead and eighth-note bass).
constexpr p::MusicTheme kTune = p::MusicTheme::Volcano;

void BM_MusicMakeClip(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(p::make_music(kTune));
}
BENCHMARK(BM_MusicMakeClip)->Unit(benchmark::kMicrosecond);

void BM_MusicRenderWhole(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(p::render_music(kTune));
}
BENCHMARK(BM_MusicRenderWhole)->Unit(benchmark::kMillisecond);

// One second of samples, a device block at a time; "realtime_share" is the part of one core the
// stream takes while it plays.
void BM_MusicStreamOneSecond(benchmark::State& state) {
  const hm::AudioClip clip = p::make_music(kTune);
  const std::unique_ptr<hm::ClipCursor> cursor = clip.stream->open();
  std::vector<float> block(1024);
  double seconds = 0;
  for (auto _ : state) {
    for (int n = 0; n < p::kSampleRate; n += static_cast<int>(block.size())) cursor->read(block.data(), block.size());
    seconds += 1;
  }
  state.counters["realtime_share"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MusicStreamOneSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

// A headless run's start: the assets registered, the level built, its first frame stepped.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  hm::log::set_quiet(true);
  const int level_index = static_cast<int>(state.range(0));
  for (auto _ : state) {
    hm::reset_process_state();
    auto h = std::make_unique<hm::Harness>();
    game::choose_joystick_controls(h->prefs());
    content::register_procedural_assets(h->world());
    content::register_scenes(h->world().scenes());
    h->world().load_scene_now(level_index);
    h->world().step_frame(h->frame_delta);
    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Arg(content::kMenuIndex)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
