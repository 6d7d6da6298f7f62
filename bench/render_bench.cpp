// The real window at 1280×720 with vsync off: frames per second (one iteration is one frame of
// the game loop: input, step, draw, swap), and the load of a level from the menu to its first
// drawn frame. Needs a display; bench/window_fps.sh provides one.
#ifdef HM_HAS_WINDOW
#include <benchmark/benchmark.h>

#include <functional>

#include "content/level/level_scene.hpp"
#include "content/minimal_level.hpp"
#include "content/minimal_level_visuals.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/sdl/sdl_frontend.hpp"

namespace {

void minimal_level(hm::World& world) {
  content::build_minimal_level(world, {.auto_run = true});
  content::add_minimal_level_visuals(world);
}

// A 60 × 50 field of wall blocks in two materials, all in view, the way a large maze is built.
void boxes(hm::World& world, bool is_static) {
  content::register_procedural_assets(world);
  hm::Material hedge, stone;
  hedge.color = {0.55f, 0.95f, 0.55f, 1};
  hedge.main_texture = content::asset::kHedge;
  hedge.world_uv = true;
  stone.color = {0.9f, 0.9f, 0.9f, 1};
  stone.main_texture = content::asset::kStoneBricks;
  stone.world_uv = true;
  auto mesh = hm::meshes(world).get(content::asset::kBox);
  for (int i = 0; i < 3000; ++i) {
    hm::Object& o = world.create("Wall");
    o.transform.local_position = {static_cast<float>(i % 60) * 2 - 60, 1, static_cast<float>(i / 60) * 2};
    o.transform.local_scale = {1.6f, 2, 1.6f};
    auto& r = o.add<hm::MeshRenderer>();
    r.mesh = mesh;
    r.materials = {i % 7 == 0 ? stone : hedge};
    r.is_static = is_static;
  }
  hm::Object& sun = world.create("Sun");
  sun.transform.set_local_euler_angles({50, -35, 0});
  sun.add<hm::DirectionalLight>();
  hm::Object& cam = world.create("Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = {0, 45, -30};
  cam.transform.set_local_euler_angles({50, 0, 0});
  cam.add<hm::Camera>().far_clip = 500;
}

// One frame of the game loop in the window.
void window_frame(hm::FrontEnd& front, hm::World& world) {
  front.begin_frame(world);
  front.finish_input(world);
  world.step_frame(front.frame_delta());
  front.end_frame(world);
}

void frames(benchmark::State& state, const std::function<void(hm::World&)>& build) {
  auto front = hm::open_window({.width = 1280, .height = 720, .fullscreen = false, .vsync = false});
  if (!front) {
    state.SkipWithError("no display (run bench/window_gbench.sh)");
    return;
  }
  hm::Preferences prefs(std::make_unique<hm::MemoryStore>());
  hm::World world(prefs);
  world.scenes().add(1, "bench", build);
  world.load_scene_now(1);
  for (int i = 0; i < 10; ++i) {  // first uploads out of the way
    window_frame(*front, world);
  }
  for (auto _ : state) window_frame(*front, world);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// From the menu to a level's first playable frame in the window: from load_scene_async(level)
// until the frame after the load has been drawn, the level's first frame, with everything the
// renderer does for a new scene. Each iteration is a fresh game in a fresh window, showing the
// menu (not timed), so textures made and uploaded on first use count, as on a player's first
// level of a run.
void BM_Window_MenuToFirstPlayableFrame(benchmark::State& state) {
  const int level_index = static_cast<int>(state.range(0));
  hm::log::set_quiet(true);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto front = hm::open_window({.width = 1280, .height = 720, .fullscreen = false, .vsync = false});
    if (!front) {
      state.SkipWithError("no display (run bench/window_gbench.sh)");
      return;
    }
    hm::reset_process_state();
    hm::Preferences prefs(std::make_unique<hm::MemoryStore>());
    game::choose_joystick_controls(prefs);
    auto world = std::make_unique<hm::World>(prefs);
    content::register_procedural_assets(*world);
    content::register_scenes(world->scenes());
    world->load_scene_now(content::kMenuIndex);
    for (int i = 0; i < 3; ++i) window_frame(*front, *world);
    state.ResumeTiming();
    const hm::LoadHandle load = world->load_scene_async(level_index);
    for (frames = 0; !load.done(); ++frames) window_frame(*front, *world);
    window_frame(*front, *world);  // the level's first frame, drawn
    ++frames;
    state.PauseTiming();
    world.reset();
    front.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}

}  // namespace

BENCHMARK(BM_Window_MenuToFirstPlayableFrame)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(frames, Window_MinimalLevel, minimal_level)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(frames, Window_LargestMaze, [](hm::World& w) {
  content::register_procedural_assets(w);
  game::choose_joystick_controls(w.prefs());
  content::build_level_from_file(w, 8);
})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(frames, Window_3000StaticBoxes, [](hm::World& w) { boxes(w, true); })
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(frames, Window_3000MovableBoxes, [](hm::World& w) { boxes(w, false); })
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
#endif
