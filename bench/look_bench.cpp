// The scene shading in the real window at 1280×720 with vsync off: a level seen from above and
// behind the runner, as the follow camera sees it in play, with the runner's shadow and the
// walls between the camera and the runner cut away (`Window_LookLevel/N/1`), and the same view
// with neither (`.../0`), where nothing fades and nothing casts a shadow. One iteration is one
// frame of the game loop. Needs a display (bench/window_fps.sh provides one, or xvfb-run).
// HM_LOOK_BENCH_SHOT=FILE writes the view once as PNG, to look at what is measured.
#ifdef HM_HAS_WINDOW
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>

#include "content/level/level_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/faded_occluder.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shadow_caster.hpp"
#include "platform/render/visibility.hpp"
#include "platform/sdl/sdl_frontend.hpp"

namespace {

void window_frame(hm::FrontEnd& front, hm::World& world) {
  front.begin_frame(world);
  front.finish_input(world);
  world.step_frame(front.frame_delta());
  front.end_frame(world);
}

// The follow camera held still above and behind the runner, the runner casting a shadow, and
// the walls near the sight line faded as the sight keeper would.
void stage(hm::World& world, bool look) {
  hm::Object* player = world.find("Player");
  hm::Object* level_camera = world.find("PlayerCamera");
  if (!player || !level_camera) return;
  // A camera of our own in place of the level's, which its scripts keep moving.
  hm::Camera* original = level_camera->get<hm::Camera>();
  hm::Object& camera = world.create("BenchCamera");
  camera.tag = "MainCamera";
  auto& view = camera.add<hm::Camera>();
  view.field_of_view = original->field_of_view;
  view.near_clip = original->near_clip;
  view.far_clip = original->far_clip;
  view.background = original->background;
  original->set_enabled(false);
  const hm::Vec3 runner = player->transform.position();
  // Behind the runner as it faces.
  const hm::Object* turn = world.find("PlayerTurn");
  const hm::Vec3 ahead = turn ? turn->transform.forward() : hm::Vec3{0, 0, 1};
  const float yaw = glm::degrees(std::atan2(ahead.x, ahead.z));
  camera.transform.local_position = runner + hm::Vec3{0, 6.5f, 0} - glm::normalize(hm::Vec3{ahead.x, 0, ahead.z}) * 6.0f;
  camera.transform.set_local_euler_angles({42, yaw, 0});
  if (!look) return;
  auto& shadow = player->add<hm::ShadowCaster>();
  shadow.radius = 0.6f;
  shadow.strength = 0.55f;
  const hm::Vec3 target = runner + hm::Vec3{0, 0.2f, 0};
  auto& sight = hm::render_settings(world).sight;
  sight.enabled = true;
  sight.target = target;
  sight.radius = 1.4f;
  for (hm::MeshRenderer* r : world.system<hm::Visibility>().renderers()) {
    if (r->object().tag != "StopMovement") continue;
    const hm::Bounds b = r->world_bounds();
    // Walls within reach of the sight line, sampled along it.
    bool near = false;
    for (int k = 0; k <= 32 && !near; ++k) {
      const hm::Vec3 p = glm::mix(camera.transform.local_position, target, static_cast<float>(k) / 32);
      near = glm::length(glm::clamp(p, b.min, b.max) - p) < sight.radius + 0.3f;
    }
    if (near) {
      r->object().add<hm::FadedOccluder>().amount = 1;
    }
  }
}

void BM_Window_LookLevel(benchmark::State& state) {
  auto front = hm::open_window({.width = 1280, .height = 720, .fullscreen = false, .vsync = false});
  if (!front) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  hm::log::set_quiet(true);
  hm::Preferences prefs(std::make_unique<hm::MemoryStore>());
  hm::World world(prefs);
  const int level = static_cast<int>(state.range(0));
  world.scenes().add(1, "bench", [level](hm::World& w) {
    content::register_procedural_assets(w);
    game::choose_joystick_controls(w.prefs());
    content::build_level_from_file(w, level);
  });
  world.load_scene_now(1);
  for (int i = 0; i < 5; ++i) window_frame(*front, world);  // the level's own first-frame set-up
  stage(world, state.range(1) != 0);
  for (int i = 0; i < 10; ++i) window_frame(*front, world);  // first uploads out of the way
  if (const char* shot = std::getenv("HM_LOOK_BENCH_SHOT")) front->save_screenshot(shot);
  for (auto _ : state) window_frame(*front, world);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Window_LookLevel)
    ->ArgNames({"level", "look"})
    ->Args({8, 1})
    ->Args({8, 0})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
#endif
