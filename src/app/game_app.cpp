#include <iostream>
#include <memory>

#include "app/app_options.hpp"
#include "app/run_summary.hpp"
#include "content/scenes.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/headless_frontend.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "progress/end_timer2.hpp"

#if defined(HM_HAS_WINDOW) && __has_include("platform/sdl/sdl_frontend.hpp")
#include "platform/sdl/sdl_frontend.hpp"
#define HM_WINDOW_READY 1
#endif

namespace app {
namespace {

// A headless run that is not told how long to run plays until the level is finished, at most
// this many frames (ten minutes of game time).
constexpr long kHeadlessFrameLimit = 60L * 60 * 10;

std::unique_ptr<hm::FrontEnd> make_frontend(const AppOptions& options) {
#ifdef HM_WINDOW_READY
  if (!options.headless) {
    hm::WindowOptions window{options.width, options.height, options.fullscreen, options.vsync};
    if (auto front = hm::open_window(window)) return front;
    hm::log::warning("no window could be opened; running headless");
  }
#endif
  return std::make_unique<hm::HeadlessFrontEnd>(options.frames > 0 ? options.frames : kHeadlessFrameLimit);
}

bool level_finished(const hm::World& world) {
  for (const auto& object : world.objects()) {
    if (const auto* exit = object->get<game::EndTimer2>(); exit && exit->EndOfLevel) return true;
  }
  return false;
}

}  // namespace

int run_game(const AppOptions& options) {
  hm::Preferences prefs(hm::open_store(options.store));
  hm::World world(prefs);
  content::register_scenes(world.scenes(), {.demo_runner = true});
  auto front = make_frontend(options);
  const bool headless = dynamic_cast<hm::HeadlessFrontEnd*>(front.get()) != nullptr;
  if (!world.load_scene_now(options.level)) return 2;

  while (front->begin_frame(world)) {
    world.step_frame(front->frame_delta());
    front->end_frame(world);
    if (headless && options.frames == 0 && level_finished(world)) break;
  }
  if (options.screenshot && !front->save_screenshot(*options.screenshot)) return 1;
  std::cout << run_summary(world) << std::endl;
  return 0;
}

}  // namespace app
