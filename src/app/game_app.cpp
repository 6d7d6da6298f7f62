#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_options.hpp"
#include "automation/help_path_bot.hpp"
#include "automation/run_summary.hpp"
#include "automation/state_dump.hpp"
#include "content/maze/maze_file.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/data_dir.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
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

// Exit codes: 1 when the game cannot run here (no data, no display), 2 for bad input, 3 when
// the preference store cannot be used (in use by another game, newer version, not a file).
constexpr int kCannotRun = 1;
constexpr int kBadInput = 2;
constexpr int kStoreUnusable = 3;

// The front end asked for, or none (and a message) when it cannot be had: a run that asked for
// a window and gets none has nobody watching it, so it does not play headless instead.
std::unique_ptr<hm::FrontEnd> make_frontend(const AppOptions& options) {
  if (options.headless) return std::make_unique<hm::HeadlessFrontEnd>();
#ifdef HM_HAS_WINDOW
  hm::WindowOptions window{options.width, options.height, options.fullscreen, options.vsync};
  return hm::open_window(window);  // says itself why it could not
#else
  std::cerr << "hedra-maze: this build has no window; use --headless to run without one\n";
  return nullptr;
#endif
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

// Everything the run reads from outside, read and checked before the store is opened, so a
// bad file or flag stops the run with nothing written.
struct Inputs {
  std::vector<hm::ScriptFrame> script;
};

std::optional<Inputs> read_inputs(const AppOptions& options, int& exit_code) {
  const hm::DataLookup data = hm::find_data_dir(hm::default_data_places(options.data));
  if (!data) {
    std::cerr << "hedra-maze: " << data.error << "\n";
    exit_code = data.named_dir_unusable ? kBadInput : kCannotRun;
    return std::nullopt;
  }
  hm::use_data_dir(data.dir);
  if (auto maze = content::maze::load_level(options.level); !maze) {
    std::cerr << "hedra-maze: " << maze.error().to_string() << "\n";
    exit_code = kCannotRun;
    return std::nullopt;
  }
  Inputs inputs;
  if (options.script) {
    auto loaded = hm::load_input_script(*options.script);
    if (auto* error = std::get_if<hm::ScriptError>(&loaded)) {
      std::cerr << "hedra-maze: " << error->message << "\n";
      exit_code = kBadInput;
      return std::nullopt;
    }
    inputs.script = std::move(std::get<std::vector<hm::ScriptFrame>>(loaded));
  }
  return inputs;
}

Automation make_automation(const AppOptions& options, Inputs& inputs, const hm::World& world) {
  Automation automation;
  if (options.script) automation.script.emplace(std::move(inputs.script));
  if (options.bot) {
    auto markers = automation::HelpPathBot::markers_of(world);
    if (markers.empty()) hm::log::warning("the bot found no help path in scene " + world.active_scene_name());
    automation.bot.emplace(std::move(markers));
  }
  return automation;
}

}  // namespace

int run_game(const AppOptions& options) {
  int exit_code = 0;
  auto inputs = read_inputs(options, exit_code);
  if (!inputs) return exit_code;
  // Held for the whole run: a second game on this store would overwrite this one's progress.
  // Taken before the window opens, so a refused second game never flashes a window.
  const hm::StoreLock lock(options.store);
  if (!lock.held()) {
    std::cerr << "hedra-maze: " << lock.conflict() << "\n";
    return kStoreUnusable;
  }
  if (!lock.note().empty()) hm::log::info("preference store: " + lock.note());
  auto front = make_frontend(options);
  if (!front) return kCannotRun;
  const bool headless = options.headless;

  hm::OpenedStore store = hm::open_store(options.store);
  if (!store.backend) {
    std::cerr << "hedra-maze: " << store.error << "\n";
    return kStoreUnusable;
  }
  hm::Preferences prefs(std::move(store.backend));
  hm::World world(prefs);
  content::register_scenes(world.scenes());
  content::register_procedural_assets(world);
  // The control choice panel comes with the scene flow; until then starting a level chooses
  // the joystick, exactly as the player's choice would.
  if (!game::control_mode_chosen(prefs)) game::choose_joystick_controls(prefs);
  if (!world.load_scene_now(options.level)) return kBadInput;
  Automation automation = make_automation(options, *inputs, world);
  // Looked up once: the level does not change during a run until the scene flow exists.
  const hm::Ref<const game::EndTimer2> exit(automation::find_exit(world));
  auto level_finished = [&] { return exit && exit->EndOfLevel; };

  // --frames and --max-seconds end any run, whichever comes first; a headless run given neither
  // ends with the level, or at the frame limit.
  const bool length_given = options.frames > 0 || options.max_seconds > 0;
  const long frame_limit = options.frames > 0 ? options.frames : headless && !length_given ? kHeadlessFrameLimit : 0;
  // Counted here rather than read from the world's clock, which a pause stops: the run ends
  // after that much time even if the game is paused.
  double run_seconds = 0;
  for (long frame = 0; (frame_limit == 0 || frame < frame_limit) && front->begin_frame(world); ++frame) {
    automation.drive(world);
    front->finish_input(world);  // after the script and bot: their touches reach buttons too
    const float delta = front->frame_delta();
    world.step_frame(delta);
    front->end_frame(world);
    run_seconds += static_cast<double>(delta);
    if (options.max_seconds > 0 && run_seconds >= options.max_seconds) break;
    if (headless && !length_given && level_finished()) break;
  }
  // A write that failed late in the run (the store locked for a while) is not left to the retry
  // pause: the run's progress gets one more try before the game ends.
  prefs.save_unsaved();
  if (options.screenshot && !front->save_screenshot(*options.screenshot)) return 1;
  std::cout << automation::run_summary(world) << std::endl;
  if (options.dump_state) std::cout << automation::state_dump(world) << std::endl;
  return 0;
}

}  // namespace app
