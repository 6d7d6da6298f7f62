#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_options.hpp"
#include "automation/bot.hpp"
#include "automation/detour_plan.hpp"
#include "automation/run_summary.hpp"
#include "automation/runner_visibility.hpp"
#include "automation/scene_bot.hpp"
#include "automation/state_dump.hpp"
#include "content/maze/maze_file.hpp"
#include "content/menu/menu_ads.hpp"
#include "content/menu/menu_config.hpp"
#include "content/menu/menu_game_services.hpp"
#include "content/procedural/assets.hpp"
#include "content/replay/ad_replay.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/app_version.hpp"
#include "platform/core/data_dir.hpp"
#include "platform/core/log.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"
#include "platform/desktop/analytics_log.hpp"
#include "platform/desktop/analytics_upload.hpp"
#include "platform/desktop/crash_handler.hpp"
#include "platform/desktop/desktop_ad_network.hpp"
#include "platform/desktop/desktop_game_services.hpp"
#include "platform/desktop/desktop_consent.hpp"
#include "platform/desktop/desktop_remote_config.hpp"
#include "platform/headless/headless_frontend.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store_location.hpp"
#include "platform/prefs/store_lock.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/services/game_services.hpp"
#include "platform/services/consent.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/crash_reporter.hpp"
#include "platform/services/remote_config.hpp"
#include "platform/services/url_opener.hpp"
#include "platform/services/user_data_folder.hpp"
#include "progress/end_timer2.hpp"
#include "replay/replay_playback.hpp"
#include "replay/run_recorder.hpp"
#include "services/analytics_events.hpp"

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
// A replay that does not come out as it was recorded (headless).
constexpr int kReplayDiffers = 4;
constexpr long kTestCrashFrame = 2;

// The front end asked for, or none (and a message) when it cannot be had: a run that asked for
// a window and gets none has nobody watching it, so it does not play headless instead.
std::unique_ptr<hm::FrontEnd> make_frontend(const AppOptions& options) {
  if (options.headless) return std::make_unique<hm::HeadlessFrontEnd>();
#ifdef HM_HAS_WINDOW
  const hm::WindowOptions window{.width = options.width,
                                 .height = options.height,
                                 .fullscreen = options.fullscreen,
                                 .vsync = options.vsync,
                                 .antialiasing = options.antialiasing,
                                 .multisample = options.multisample,
                                 .render_scale = options.render_scale};
  return hm::open_window(window);  // says itself why it could not
#else
  std::cerr << "hedra-maze: this build has no window; use --headless to run without one\n";
  return nullptr;
#endif
}

// Where a run's input comes from besides the devices: a script, a bot, or neither. The bot is
// the one of the scene the run is in, made again whenever the scene changes.
struct Automation {
  std::optional<hm::ScriptPlayer> script;
  bool bots = false;
  std::unique_ptr<automation::Bot> bot;
  automation::RunMemory memory;  // what the bots learn across the scenes of the run

  void scene_changed(const hm::World& world) {
    if (bots) bot = automation::scene_bot(world, &memory);
  }
  void drive(hm::World& world) {
    if (script) script->apply(world);
    if (bot) bot->drive(world);
  }
  // A script line that could not be played (a tap or click on something not on screen).
  const hm::ScriptError* failure() const { return script && script->failure() ? &*script->failure() : nullptr; }
};

// The scene the run is in, and its exit, looked up again whenever the scene changes: another
// build index, or the same level loaded again (its old exit went with the old scene).
class SceneWatch {
public:
  // True at the first call and whenever the scene is another than at the last call.
  bool changed(const hm::World& world) {
    const bool reloaded = had_exit_ && !exit_;
    if (seen_ && index_ == world.active_scene_index() && !reloaded) return false;
    seen_ = true;
    index_ = world.active_scene_index();
    exit_ = hm::Ref<const game::EndTimer2>(automation::find_exit(world));
    had_exit_ = static_cast<bool>(exit_);
    return true;
  }
  bool level_finished() const { return exit_ && exit_->EndOfLevel; }

private:
  bool seen_ = false;
  int index_ = -1;
  hm::Ref<const game::EndTimer2> exit_;
  bool had_exit_ = false;
};

// Everything the run reads from outside, read and checked before the store is opened, so a
// bad file or flag stops the run with nothing written.
struct Inputs {
  std::map<std::string, hm::Setting, std::less<>> settings;
  std::vector<hm::ScriptFrame> script;
  std::optional<content::replay::RunReplay> replay;
};

std::optional<Inputs> read_inputs(const AppOptions& options, int& exit_code) {
  const hm::DataLookup data = hm::find_data_dir(hm::default_data_places(options.data));
  if (!data) {
    std::cerr << "hedra-maze: " << data.error << "\n";
    exit_code = data.named_dir_unusable ? kBadInput : kCannotRun;
    return std::nullopt;
  }
  hm::use_data_dir(data.dir);
  // The build settings: the data folder's defaults, the player's file, then --set. A bad file
  // cannot run (1); a bad --set is a bad flag (2). Every problem is named, each on its line.
  hm::SettingsLoad settings = hm::load_settings(
      {.defaults = data.dir / "settings.json", .user = hm::default_user_settings_path(), .overrides = options.settings},
      hm::game_setting_rules());
  if (!settings) {
    for (const std::string& problem : settings.problems) std::cerr << "hedra-maze: " << problem << "\n";
    exit_code = settings.only_flags ? kBadInput : kCannotRun;
    return std::nullopt;
  }
  // A replay file is read whole before anything else is opened: a damaged one stops the run.
  std::optional<content::replay::RunReplay> replay;
  if (options.replay) {
    auto read = content::replay::read_replay_file(*options.replay);
    if (!read) {
      // The reader's message starts with the file's path.
      std::cerr << "hedra-maze: --replay: cannot play " << read.error().message << "\n";
      exit_code = kBadInput;
      return std::nullopt;
    }
    replay = std::move(read).value();
  }
  // A direct start (or a replay) needs its own maze; the menu leads to every level, so it needs them all.
  const std::optional<int> direct = replay ? std::optional<int>(replay->header.level) : options.level;
  const int first = direct.value_or(content::kFirstLevelIndex);
  const int last = direct.value_or(content::kLastLevelIndex);
  for (int level = first; level <= last; ++level) {
    if (auto maze = content::maze::load_level(level); !maze) {
      std::cerr << "hedra-maze: " << maze.error().to_string() << "\n";
      exit_code = kCannotRun;
      return std::nullopt;
    }
  }
  Inputs inputs;
  inputs.settings = std::move(settings.values);
  inputs.replay = std::move(replay);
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

Automation make_automation(const AppOptions& options, Inputs& inputs) {
  Automation automation;
  if (options.script) automation.script.emplace(std::move(inputs.script));
  automation.bots = options.bot;
  return automation;
}

// Analytics and crashes: the local event log and, when the settings name an endpoint, the upload,
// both with one session id for this run; the crash handler, which writes a report only while
// the crash-report switch is on. The last run's crash report is pointed out once. Both switches
// are set from the player's stored choices by the start-up gate, before any service starts.
void plug_analytics(hm::World& world) {
  const std::filesystem::path& folder = hm::user_data_folder(world).path();
  hm::announce_last_crash(folder);
  hm::install_crash_handler(folder, hm::app_version());
  hm::crash_reporter(world).set_backend(hm::set_crash_collection);
  const std::string session = hm::new_session_id();
  hm::analytics(world).add_sink(hm::make_analytics_log(folder, session));
  hm::analytics(world).add_sink(hm::make_analytics_upload(hm::settings(world), session));
}

}  // namespace

std::string conflicting_options(const AppOptions& options) {
  if (!options.replay) return {};
  if (options.level) return "--replay plays the level it recorded; it cannot go with --level";
  if (options.bot) return "--replay plays the recorded input; it cannot go with --bot";
  return {};
}

int run_game(const AppOptions& options) {
  if (std::string conflict = conflicting_options(options); !conflict.empty()) {
    std::cerr << "hedra-maze: " << conflict << "\n";
    return kBadInput;
  }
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
  world.system<hm::Settings>().use(std::move(inputs->settings));
  // The outside services keep their files beside the preference store.
  hm::user_data_folder(world).use(std::filesystem::absolute(hm::store_file_behind(options.store)).parent_path());
  plug_analytics(world);
  // Store pages open in the player's browser only when someone is watching; a headless run
  // records the requests.
  if (!headless) hm::url_opener(world).set_backend(hm::make_desktop_url_backend());
  // Our own ads, in the window and headless alike, so a script reaches every path of them
  // (`--set ads.fill.rewarded=0` and the like). The rewarded card plays the bot's level runs.
  hm::ad_network(world).set_backend(
      hm::make_desktop_ad_network(world, hm::ad_network_settings(hm::settings(world)), content::replay::card_replays()));
  // Our own local game service: profiles, scores and achievements in its store beside the
  // preferences, and its own sign-in card and screens. (The menu reports what menu.json lacks.)
  const auto level_names = content::read_menu_config(hm::data_dir() / "menu.json").config.level_names;
  hm::game_services(world).set_backend(hm::make_desktop_game_services(
      world, {content::menu::game_services_catalogue(hm::settings(world), level_names), {}}));
  // Our own consent dialog where the region needs one (`consent.region`), window and headless.
  hm::consent(world).set_backend(
      hm::make_desktop_consent(world, hm::desktop_consent_settings(hm::settings(world), hm::user_data_folder(world).path())));
  // The remote template from the settings' address, its cache beside the store.
  hm::remote_config(world).set_backend(hm::make_desktop_remote_config(
      hm::desktop_remote_config_settings(hm::settings(world), hm::user_data_folder(world).path())));
  content::register_scenes(world.scenes());
  content::register_procedural_assets(world);
  // Every finished level run is kept as a replay; the recorder sees every scene's build.
  replay::RunRecorder& recorder = replay::run_recorder(world);
  replay::ReplayPlayback& playback = replay::replay_playback(world);
  // A level started directly skips the menu's control choice: with no mode stored it takes the
  // joystick, exactly as the player's choice would. From the menu the game asks.
  if (options.level && !game::control_mode_chosen(prefs)) game::choose_joystick_controls(prefs);
  if (inputs->replay) {
    // The playback builds the level as it was built when recorded, in a copy of the recorded store.
    if (std::string problem = playback.start(world, std::move(*inputs->replay), replay::PlaybackOrigin::CommandLine);
        !problem.empty()) {
      std::cerr << "hedra-maze: --replay: cannot play " << options.replay->string() << ": " << problem << "\n";
      return kBadInput;
    }
  } else {
    if (!world.load_scene_now(options.level.value_or(content::kMenuIndex))) return kBadInput;
    // The menu it skipped would have started the ad network: its start-up gate comes along.
    if (options.level) content::menu::build_start_up_gate(world);
  }
  const bool replaying = options.replay.has_value();
  // Headless with nobody at the controls, a replay plays one recorded frame per frame, as the
  // recorded run stepped.
  const bool one_recorded_frame = headless && !options.script;
  Automation automation = make_automation(options, *inputs);
  SceneWatch scene;
  // Measures every level the run goes through, whoever steers: player, script or bot.
  automation::RunnerVisibility visibility;
  auto scene_changed = [&] {
    automation.scene_changed(world);
    visibility.scene_changed(world);
  };

  // --frames and --max-seconds end any run, whichever comes first; a headless run given neither
  // ends when a level is finished, or at the frame limit.
  const bool length_given = options.frames > 0 || options.max_seconds > 0;
  const long frame_limit = options.frames > 0 ? options.frames : headless && !length_given ? kHeadlessFrameLimit : 0;
  // Counted here rather than read from the world's clock, which a pause stops: the run ends
  // after that much time even if the game is paused.
  double run_seconds = 0;
  if (scene.changed(world)) scene_changed();
  for (long frame = 0; (frame_limit == 0 || frame < frame_limit) && front->begin_frame(world); ++frame) {
    automation.drive(world);
    if (automation.failure()) break;
    front->finish_input(world);  // after the script and bot: their touches reach buttons too
    const float delta = front->frame_delta();
    if (playback.active()) {
      playback.play_frame(world, delta, one_recorded_frame);
    } else {
      recorder.capture(world, delta);
      world.step_frame(delta);
    }
    front->end_frame(world);
    run_seconds += static_cast<double>(delta);
    if (scene.changed(world)) scene_changed();
    visibility.sample(world);  // the frame as end_frame drew it
    // The crash reports' tests: a crash a few frames in, once the start-up services have run.
    if (frame == kTestCrashFrame && !hm::crash_on_purpose_if_asked()) return kBadInput;
    if (options.max_seconds > 0 && run_seconds >= options.max_seconds) break;
    if (replaying) {
      if (!playback.active()) break;  // the watcher closed it
      if (headless && (playback.mismatch() || (!length_given && playback.at_end()))) break;
    } else if (headless && !length_given && scene.level_finished()) {
      break;
    }
  }
  // A write that failed late in the run (the store locked for a while) is not left to the retry
  // pause: the run's progress gets one more try before the game ends.
  prefs.save_unsaved();
  if (const hm::ScriptError* failure = automation.failure()) {
    // The script asked for what the player could not have done: the run proves nothing.
    std::cerr << "hedra-maze: " << failure->message << "\n";
    return kBadInput;
  }
  if (replaying && headless && playback.mismatch()) {
    // Not the recorded run: its summary would be another run's.
    std::cerr << "hedra-maze: " << options.replay->string() << ": " << *playback.mismatch() << "\n";
    playback.stop(world);
    return kReplayDiffers;
  }
  if (options.screenshot && !front->save_screenshot(*options.screenshot)) return 1;
  std::cout << automation::run_summary(world, &visibility) << std::endl;
  if (options.dump_state) std::cout << automation::state_dump(world) << std::endl;
  // The player's own store comes back (nothing watched was written to it).
  playback.stop(world);
  return 0;
}

}  // namespace app
