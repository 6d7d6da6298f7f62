#pragma once
// What the command line asked for.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/frame_quality.hpp"

namespace app {

struct AppOptions {
  bool headless = false;
  long frames = 0;  // 0: until the window closes (headless: until a level ends)
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  hm::AntiAliasing antialiasing = hm::AntiAliasing::Auto;
  int multisample = 4;     // samples per pixel with multisampling
  float render_scale = 1;  // the 3D scene's share of the window's width and height
  std::optional<std::filesystem::path> screenshot;
  std::filesystem::path store;
  // Build index of the level to start directly; none: the game starts in the menu.
  std::optional<int> level;
  bool bot = false;  // a bot plays: from the menu into level 1, and each level along its help path
  std::optional<std::filesystem::path> script;  // JSON-lines input, one line per frame
  // A run replay to play in place of a level (with a script, the script drives the controls).
  std::optional<std::filesystem::path> replay;
  double max_seconds = 0;  // end after this much game time (0: no limit)
  bool dump_state = false;  // print the store, the labels and the scene's state at the end
  std::optional<std::filesystem::path> data;  // --data DIR: the game data folder to read
  std::vector<std::string> settings;  // --set KEY=VALUE texts, in order: they override the settings files
};

// A headless run given neither --frames nor --max-seconds ends when a level is finished, or
// after this many frames (ten minutes of game time at the fixed 60 frames a second).
inline constexpr long kHeadlessFrameLimit = 60L * 60 * 10;

// What is wrong with the combination of flags, or an empty text: --replay plays a recorded run,
// so it goes with neither --level nor --bot.
std::string conflicting_options(const AppOptions& options);

// Runs the game; returns the process exit code.
int run_game(const AppOptions& options);

}  // namespace app
