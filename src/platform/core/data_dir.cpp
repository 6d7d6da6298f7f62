/*
 * Finds the folder with the game's files by testing places for a levels subfolder, and remembers
 * the result for the process. default_data_places() collects the flag, environment and executable
 * location, find_data_dir() judges that list, and data_dir() stores only the resulting path.
 * use_data_dir() writes the same stored record outside the once-guard, so it belongs at start-up,
 * before other threads ask.
 */
#include "platform/core/data_dir.hpp"

#include <cstdlib>
#include <mutex>
#include <utility>

// Set by the build: the data folder relative to the installed binary's folder, and the data
// folder under the configured install prefix.
#ifndef HM_DATA_FROM_BINDIR
#define HM_DATA_FROM_BINDIR "../share/hedra-maze"
#endif
#ifndef HM_INSTALL_DATA_DIR
#define HM_INSTALL_DATA_DIR "/usr/local/share/hedra-maze"
#endif

namespace hm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEnvironment = "HEDRA_MAZE_DATA";

// The error_code overload makes a folder that cannot be examined count as a plain no instead of
// throwing.
bool holds_game_data(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "levels", ec);
}

// Absolute, with "bin/../share" and links resolved, so messages name the real place.
fs::path settled(const fs::path& dir) {
  std::error_code ec;
  fs::path real = fs::canonical(dir, ec);
  // canonical() fails if part of the path does not exist; the fallback then tidies the text
  // without resolving links.
  if (!ec) return real;
  real = fs::absolute(dir, ec);
  return ec ? dir : real.lexically_normal();
}

std::string quoted(const fs::path& dir) { return "\"" + dir.string() + "\""; }

struct Chosen {
  std::once_flag looked_up;
  fs::path dir;
  bool set = false;
};

Chosen& chosen() {
  static Chosen c;
  return c;
}

}  // namespace

DataLookup find_data_dir(const DataPlaces& places) {
  DataLookup found;
  if (places.named) {
    const fs::path& dir = places.named->dir;
    if (holds_game_data(dir)) {
      found.dir = settled(dir);
    } else {
      // The tests go from general to specific, so the levels reason is given only for a directory
      // that exists.
      std::error_code ec;
      const char* why = !fs::exists(dir, ec) ? "no such folder" : !fs::is_directory(dir, ec) ? "not a folder" : "it has no levels folder";
      found.error = places.named->source + ": no game data in " + quoted(dir) + " (" + why + ")";
      found.named_dir_unusable = true;
    }
    return found;
  }
  std::string looked;
  for (const fs::path& dir : places.candidates) {
    if (holds_game_data(dir)) {
      found.dir = settled(dir);
      return found;
    }
    looked += (looked.empty() ? "" : ", ") + quoted(dir);
  }
  found.error = "no game data found (looked in " + (looked.empty() ? std::string("no folder") : looked) +
                "); pass --data DIR or set " + kEnvironment + " to the folder that holds levels/";
  return found;
}

fs::path executable_dir() {
  std::error_code ec;
  // This link is Linux's; where it cannot be read the result is empty and default_data_places()
  // leaves out both folders beside the executable.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

DataPlaces default_data_places(const std::optional<fs::path>& flag) {
  DataPlaces places;
  if (flag) {
    places.named = NamedDataDir{"--data", *flag};
  } else if (const char* env = std::getenv(kEnvironment); env != nullptr && *env != '\0') {
    places.named = NamedDataDir{kEnvironment, env};
  }
  if (const fs::path exe = executable_dir(); !exe.empty()) {
    places.candidates.push_back(exe / "data");
    // With the default setting, a binary in /opt/x/bin gives /opt/x/share/hedra-maze.
    places.candidates.push_back((exe / HM_DATA_FROM_BINDIR).lexically_normal());
  }
  places.candidates.emplace_back(HM_INSTALL_DATA_DIR);
  return places;
}

const fs::path& data_dir() {
  Chosen& c = chosen();
  // A failed lookup is remembered too, as an empty path, and its error text is dropped here; call
  // find_data_dir() directly to get the reason.
  std::call_once(c.looked_up, [&c] {
    if (!c.set) c.dir = find_data_dir(default_data_places(std::nullopt)).dir;
  });
  return c.dir;
}

void use_data_dir(fs::path dir) {
  Chosen& c = chosen();
  c.dir = std::move(dir);
  c.set = true;
}

}  // namespace hm
