// hedra-maze: the game, its automation flags and the preference tool for players and support.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/app_options.hpp"
#include "app/option_values.hpp"
#include "app/prefs_command.hpp"
#include "platform/core/app_version.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store_location.hpp"

namespace {

// An option whose value is read by one of the readers in option_values.hpp: a reader's
// complaint comes out as "--frames: expected a whole number, got "1.5"".
CLI::Option* value_option(CLI::App& cli, const std::string& name, const char* type_name, const std::string& help,
                          std::function<std::string(const std::string&)> read) {
  // The option is registered as plain text, so CLI11 converts nothing itself and the reader alone
  // decides what is accepted. The reader runs during `cli.parse`, so whatever it captured by
  // reference must still be alive then.
  auto* option = cli.add_option_function<std::string>(
      name,
      [name, read = std::move(read)](const std::string& text) {
        // An empty text from the reader means the value was accepted and stored. Anything else is
        // thrown, leaves `cli.parse` and is printed by main's catch block.
        if (std::string error = read(text); !error.empty()) throw CLI::ValidationError(name, error);
      },
      help);
  option->type_name(type_name);
  return option;
}

// The text after "LABEL: " in one of the parser's own messages.
std::string after_colon(const std::string& message) {
  // Only the first ": " counts, and a message without one comes back whole.
  const auto colon = message.find(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

// The parser's own complaints, in the words of the rest of the game's messages.
std::string describe(const CLI::ParseError& e) {
  const std::string message = e.what();
  // The error's type picks the rewording: leftover words here, a missing value below, and the rest
  // unchanged.
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    // "The following arguments were not expected: LAST … FIRST"
    std::vector<std::string> words;
    const std::string rest = after_colon(message);
    // For "b --a" the first pass takes "b" and the second finds no space, so `min` turns npos into
    // the length 5 and "--a" is taken. `start` then becomes 6, which ends the loop. Inserting at
    // the front restores the typed order: "--a", "b".
    for (std::size_t start = 0; start <= rest.size();) {
      const std::size_t space = std::min(rest.find(' ', start), rest.size());
      if (space > start) words.insert(words.begin(), rest.substr(start, space - start));
      start = space + 1;
    }
    std::string out;
    for (const std::string& word : words) {
      // `rfind('-', 0)` looks at position 0 only, so a dash inside a word does not make it an
      // option. The example above gives: unknown option "--a"; unexpected argument "b".
      out += std::string(out.empty() ? "" : "; ") + (word.rfind('-', 0) == 0 ? "unknown option \"" : "unexpected argument \"") +
             word + "\"";
    }
    return out.empty() ? message : out;
  }
  // "--frames: 1 required TEXT missing": the value is missing.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && message.rfind("--", 0) == 0 &&
      message.find(" required ") != std::string::npos) {
    // Keeps the option's name up to the first colon: "--frames: expected a value after it".
    return message.substr(0, message.find(':')) + ": expected a value after it";
  }
  // The readers' own complaints end here too: `value_option` has already put them in the game's
  // words.
  return message;
}

}  // namespace

// Binds the flags to `options`, parses, and then runs either the preference tool or the game. The
// callbacks write through references to locals of this function, so those are declared before the
// flags and outlive the parse. A bad command line returns 2 before a store or window is opened.
int main(int argc, char** argv) {
  CLI::App cli{"Hedra Maze: run the maze, collect gems, beat the clock."};
  cli.set_version_flag("--version", "hedra-maze " + std::string(hm::app_version()));
  // Options copy these defaults when they are added, so this has to come before the first one. A
  // repeated flag then takes its last value instead of being an error: `--frames 10 --frames 20`
  // runs 20 frames.
  cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app::AppOptions options;
  // Set before `--store` is registered, because the help text shows this value as that flag's
  // default.
  options.store = hm::default_store_path();
  bool no_vsync = false;
  // Makes a reader for a path that has a default. `what` is kept as a bare pointer, so pass a
  // string literal; it names the expected thing in the complaint.
  auto path_into = [](const char* what, std::filesystem::path& into) {
    return [what, &into](const std::string& text) { return app::read_path(text, what, into); };
  };
  // A file that must be there when the game starts (a script, a replay).
  auto existing_file_into = [](std::optional<std::filesystem::path>& into) {
    return [&into](const std::string& text) {
      std::filesystem::path file;
      if (std::string error = app::read_path(text, "a file", file); !error.empty()) return error;
      // With an error code, a failing file system query counts as "no such file" instead of
      // throwing out of the parse.
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) {
        // A folder given here is reported as "not a file", a missing path as "no such file".
        return std::string("expected a file, got \"") + text + "\" (" +
               (std::filesystem::exists(file, ec) ? "not a file" : "no such file") + ")";
      }
      into = file;
      // Written out as a std::string because the lambda's return type is deduced, and all its
      // returns must agree.
      return std::string();
    };
  };
  // Like `path_into`, for options that may stay unset: the target is filled only on success, so an
  // empty optional still means the flag was not given. Existence is not checked, as a screenshot
  // file need not exist yet.
  auto optional_path_into = [](const char* what, std::optional<std::filesystem::path>& into) {
    return [what, &into](const std::string& text) {
      std::filesystem::path path;
      std::string error = app::read_path(text, what, path);
      if (error.empty()) into = path;
      return error;
    };
  };
  // CLI11 sees only a callback and no variable, so the default shown in the help has to be given
  // by hand, here and for the other options with one.
  value_option(cli, "--store", "PATH", "The preference store file", path_into("a file path", options.store))
      ->default_str(options.store.string());
  value_option(cli, "--data", "DIR",
               "The game data folder (default: $HEDRA_MAZE_DATA, else data/ beside the program, else "
               "../share/hedra-maze beside it, else the install prefix's share/hedra-maze)",
               optional_path_into("a folder", options.data));
  // The frame count in this text follows the constant, but the 10 minutes are typed out: a new
  // limit needs both changed.
  cli.add_flag("--headless", options.headless,
               "Run without a window or audio device. Without --frames or --max-seconds a headless run "
               "ends when a level is finished, or after " + std::to_string(app::kHeadlessFrameLimit) +
                   " frames (10 minutes of game time)");
  // The lower bound is 1 because 0 in `options.frames` stands for no frame limit.
  value_option(cli, "--frames", "N", "Quit after N frames", [&](const std::string& text) {
    return app::read_whole_number(text, 1, INT_MAX, options.frames);
  });
  value_option(cli, "--windowed", "WxH", "Window size, WIDTHxHEIGHT", [&](const std::string& text) {
    return app::read_window_size(text, options.width, options.height);
  });
  cli.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen");
  cli.add_flag("--no-vsync", no_vsync, "Draw as fast as possible");
  // One word sets both the mode and the sample count. The "auto" shown in the help must match the
  // default in AppOptions.
  value_option(cli, "--aa", "MODE",
               "Smooth edges: off, fxaa, msaa (4 samples a pixel), msaa2, msaa4, msaa8, or auto: multisampling on a "
               "graphics card, FXAA with a software renderer, where it costs far less",
               [&](const std::string& text) { return app::read_antialiasing(text, options.antialiasing, options.multisample); })
      ->default_str("auto");
  value_option(cli, "--render-scale", "F",
               "Draw the 3D scene at this fraction of the window's size (0.5 to 1) and stretch it; the interface "
               "stays sharp. Below 1 for slow machines",
               [&](const std::string& text) { return app::read_render_scale(text, options.render_scale); })
      ->default_str("1");
  value_option(cli, "--screenshot", "FILE", "Write the last frame as PNG", optional_path_into("a file path", options.screenshot));
  value_option(cli, "--level", "N",
               "Start level N (1-8) directly instead of the menu. With no control mode stored yet, a direct "
               "start chooses the joystick (from the menu the game asks)",
               [&](const std::string& text) {
    // The reader writes a long, so the number passes through a local one and reaches
    // `options.level` only when it is from 1 to 8. Otherwise the optional stays empty, which would
    // mean the menu.
    long level = 0;
    std::string error = app::read_whole_number(text, 1, 8, level);
    if (error.empty()) options.level = static_cast<int>(level);
    return error;
  });
  cli.add_flag("--bot", options.bot,
               "A bot plays as a player would: from the menu it opens level 1 (Play, the level, the joystick "
               "when the game asks for a control mode); in a level it runs the help path with the stick, or "
               "with swipes when swipe mode is stored");
  value_option(cli, "--script", "FILE", "Feed input from a JSON-lines file, one line per frame",
               existing_file_into(options.script));
  value_option(cli, "--replay", "FILE",
               "Play a run replay (a .hmr file of the replays folder beside the store): in the window with its "
               "controls until closed; headless it prints the recorded run's summary line, or says why the run "
               "does not come out as recorded (exit 4). Not with --level or --bot; --script drives the controls",
               existing_file_into(options.replay));
  value_option(cli, "--max-seconds", "S", "End the run after S seconds of game time", [&](const std::string& text) {
    return app::read_seconds(text, options.max_seconds);
  });
  // Takes every value given, unlike the other options, which keep the last. Each `--set` takes
  // exactly one text, so a word after it is not collected as another setting.
  cli.add_option_function<std::vector<std::string>>(
         "--set",
         [&](const std::vector<std::string>& texts) {
           for (const std::string& text : texts) {
             // Only the KEY=VALUE form is checked here; the settings rules are applied when the
             // game loads its settings. The typed order is kept because later texts win.
             if (std::string error = app::read_setting_override(text); !error.empty()) throw CLI::ValidationError("--set", error);
             options.settings.push_back(text);
           }
         },
         "Override a build setting (repeatable; later ones win): ads.fill.rewarded=0, ads.load_seconds=2 … "
         "The keys and their defaults are in the data folder's settings.json; the player's own file "
         "($XDG_CONFIG_HOME/hedra-maze/settings.json, else ~/.config/hedra-maze/settings.json) comes between")
      ->type_name("KEY=VALUE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false);
  cli.add_flag("--dump-state", options.dump_state,
               "Print the state at the end: the store, the label texts by path below the scene "
               "(Canvas/TimerText), the scene, the time scale, the open panels and buttons, the analytics events, "
               "the focus, where the picture shows the runner, the build settings in effect");

  // The tool reads its own words: with extras allowed, `prefs get KEY` leaves "get" and "KEY" in
  // `remaining()` instead of failing the parse.
  auto* prefs = cli.add_subcommand("prefs", "List, read and change the preference store");
  prefs->allow_extras();
  prefs->footer("Commands: list | get KEY | set KEY int|float|string VALUE | delete KEY | reset");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports help and version requests as exceptions too, with exit code 0; `cli.exit`
    // prints their text.
    if (e.get_exit_code() == 0) return cli.exit(e);  // --help, --version
    std::cerr << "hedra-maze: " << describe(e) << "\n";
    return 2;
  }
  // The flag is worded negatively and the option positively, so it is turned round once parsing is
  // done.
  options.vsync = !no_vsync;
  // Needs the finished parse, since the flags may come in any order. The preference tool plays
  // nothing, so a conflict such as `--replay` with `--level` does not stop it.
  if (std::string conflict = app::conflicting_options(options); !conflict.empty() && !prefs->parsed()) {
    std::cerr << "hedra-maze: " << conflict << "\n";
    return 2;
  }
  if (prefs->parsed()) return hm::run_prefs_tool(prefs->remaining(), options.store, std::cout, std::cerr);
  return app::run_game(options);
}
