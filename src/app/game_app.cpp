#include <iostream>
#include <memory>
#include <optional>

#include "app/app_options.hpp"
#include "automation/help_path_bot.hpp"
#include "automation/run_summary.hpp"
#include "automation/state_dump.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/headless_frontend.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store_lock.hpp"
#include "progress/end_timer2.hpp"

#ifdef HM_HAS_WINDOW
#include "platform/sdl/sdl_frontend.hpp"
#endif

namespace app {
namespace {

// A headless run that is not told how long to run plays until the level is finished, at most
// this many frames (ten minutes of game time).
constexpr long kHeadlessFrameLimit = 60L * 60 * 10;

std::unique_ptr<hm::FrontEnd> make_frontend(const AppOptions& options) {
#ifdef HM_HAS_WINDOW
  if (!options.headless) {
    hm::WindowOptions window{options.width, options.height, options.fullscreen, options.vsync};
    if (auto front = hm::open_window(window)) return front;
    hm::log::warning("no window could be opened; running headless");
  }
#endif
  return std::make_unique<hm::HeadlessFrontEnd>();
}

// Where a run's input comes from besides the devices: a script, the bot, or neither.
struct Automation {
  std::optional<hm::ScriptPlayer> script;
  std::optional<automation::HelpPathBot> bot;

  void drive(hm::World& world) {
    if (script) script->apply(world);
    if (bot) bot->drive(world);
  }
};

std::optional<Automation> make_automation(const AppOptions& options, const hm::World& world) {
  Automation automation;
  if (options.script) {
    auto loaded = hm::load_input_script(*options.script);
    if (auto* error = std::get_if<hm::ScriptError>(&loaded)) {
      std::cerr << "hedra-maze: " << error->message << "\n";
      return std::nullopt;
    }
    automation.script.emplace(std::move(std::get<std::vector<hm::ScriptFrame>>(loaded)));
  }
  if (options.bot) {
    auto markers = automation::HelpPathBot::markers_of(world);
    if (markers.empty()) hm::log::warning("the bot found no help path in scene " + world.active_scene_name());
    automation.bot.emplace(std::move(markers));
  }
  return automation;
}

}  // namespace

int run_game(const AppOptions& options) {
  // Held for the whole run: a second game on this store would overwrite this one's progress.
  const hm::StoreLock lock(options.store);
  if (!lock.held()) {
    std::cerr << "hedra-maze: " << lock.conflict() << "\n";
    return 3;
  }
  if (!lock.note().empty()) hm::log::info("preference store: " + lock.note());
  hm::OpenedStore store = hm::open_store(options.store);
  if (!store.backend) {
    std::cerr << "hedra-maze: " << store.error << "\n";
    return 3;
  }
  hm::Preferences prefs(std::move(store.backend));
  hm::World world(prefs);
  content::register_scenes(world.scenes());
  content::register_procedural_assets(world);
  // The control choice panel comes with the scene flow; until then starting a level chooses
  // the joystick, exactly as the player's choice would.
  if (!game::control_mode_chosen(prefs)) game::choose_joystick_controls(prefs);
  auto front = make_frontend(options);
  const bool headless = dynamic_cast<hm::HeadlessFrontEnd*>(front.get()) != nullptr;
  if (!world.load_scene_now(options.level)) return 2;
  auto automation = make_automation(options, world);
  if (!automation) return 2;
  // Looked up once: the level does not change during a run until the scene flow exists.
  const hm::Ref<const game::EndTimer2> exit(automation::find_exit(world));
  auto level_finished = [&] { return exit && exit->EndOfLevel; };

  // --frames ends any run; a headless run without it ends with the level (or the limit).
  const long frame_limit = options.frames > 0 ? options.frames : headless ? kHeadlessFrameLimit : 0;
  for (long frame = 0; (frame_limit == 0 || frame < frame_limit) && front->begin_frame(world); ++frame) {
    automation->drive(world);
    world.step_frame(front->frame_delta());
    front->end_frame(world);
    if (options.max_seconds > 0 && world.precise_time() >= options.max_seconds) break;
    if (headless && options.frames == 0 && level_finished()) break;
  }
  if (options.screenshot && !front->save_screenshot(*options.screenshot)) return 1;
  std::cout << automation::run_summary(world) << std::endl;
  if (options.dump_state) std::cout << automation::state_dump(world) << std::endl;
  return 0;
}

}  // namespace app
