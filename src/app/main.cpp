// hedra-maze: the game, its automation flags and the preference tool for players and support.
#include <CLI/CLI.hpp>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "app/app_options.hpp"
#include "app/prefs_command.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store_location.hpp"

namespace {

// "1280x720" → width and height; anything else is refused with the flag's value named.
std::string parse_window_size(const std::string& text, app::AppOptions& options) {
  static const std::regex pattern(R"((\d{2,5})x(\d{2,5}))");
  std::smatch match;
  if (!std::regex_match(text, match, pattern)) return "--windowed wants WIDTHxHEIGHT, like 1280x720, not \"" + text + "\"";
  options.width = std::stoi(match[1]);
  options.height = std::stoi(match[2]);
  return {};
}

// A positive number, with the offending text named when it is not one.
CLI::Validator positive(const char* what) {
  return CLI::Validator(
      [what](std::string& text) -> std::string {
        try {
          std::size_t used = 0;
          const double value = std::stod(text, &used);
          if (used == text.size() && value > 0) return {};
        } catch (const std::exception&) {
        }
        return std::string("expected ") + what + ", not \"" + text + "\"";
      },
      "POSITIVE");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Hedra Maze: run the maze, collect gems, beat the clock."};
  cli.set_version_flag("--version", std::string("hedra-maze ") + HM_VERSION);
  app::AppOptions options;
  options.store = hm::default_store_path();
  std::string window_size;
  cli.add_option("--store", options.store, "The preference store file")->capture_default_str();
  cli.add_flag("--headless", options.headless, "Run without a window or audio device");
  cli.add_option("--frames", options.frames, "Quit after N frames")->check(positive("a positive number of frames"));
  cli.add_option("--windowed", window_size, "Window size, WIDTHxHEIGHT");
  cli.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen");
  cli.add_flag("!--no-vsync", options.vsync, "Draw as fast as possible");
  cli.add_option("--screenshot", options.screenshot, "Write the last frame as PNG");
  cli.add_option("--level", options.level, "Start level N (1-8) directly")->check(CLI::Range(1, 8));
  cli.add_flag("--bot", options.bot, "A bot plays the level along its help path");
  cli.add_option("--script", options.script, "Feed input from a JSON-lines file, one line per frame")
      ->check(CLI::ExistingFile);
  cli.add_option("--max-seconds", options.max_seconds, "End the run after S seconds of game time")
      ->check(positive("a positive number of seconds"));
  cli.add_flag("--dump-state", options.dump_state, "Print the store and the label texts at the end");

  auto* prefs = cli.add_subcommand("prefs", "List, read and change the preference store");
  prefs->allow_extras();
  prefs->footer("Commands: list | get KEY | set KEY int|float|string VALUE | delete KEY | reset");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (!window_size.empty()) {
    if (auto error = parse_window_size(window_size, options); !error.empty()) {
      std::cerr << "hedra-maze: " << error << "\n";
      return 2;
    }
  }
  if (prefs->parsed()) return hm::run_prefs_tool(prefs->remaining(), options.store, std::cout, std::cerr);
  return app::run_game(options);
}
