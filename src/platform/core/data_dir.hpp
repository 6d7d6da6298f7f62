#pragma once
// Where the game's data folder (maze files and the other files shipped with the game) is found
// at run time, so one binary runs from its build tree, from an installed prefix and from a
// prefix that was moved. The first of these that holds a "levels" folder is used:
//
//   1. the folder given by `--data DIR`, else by the environment variable HEDRA_MAZE_DATA;
//   2. `<folder of the executable>/data`: the build tree, where CMake links the source data
//      beside each program, or an unpacked copy that keeps its data beside the binary;
//   3. `<folder of the executable>/../share/hedra-maze`: an installed tree, wherever its prefix
//      is now;
//   4. `<install prefix>/share/hedra-maze`, the prefix the build was configured for.
//
// A folder given by flag or environment is taken at its word: when it holds no game data the
// lookup fails and says so instead of quietly reading data from somewhere else.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hm {

// A folder the caller named, with where the name came from ("--data", "HEDRA_MAZE_DATA").
struct NamedDataDir {
  std::string source;
  std::filesystem::path dir;
};

struct DataPlaces {
  std::optional<NamedDataDir> named;
  std::vector<std::filesystem::path> candidates;  // tried in order when nothing is named
};

struct DataLookup {
  std::filesystem::path dir;  // the folder found, made absolute; empty when none was
  std::string error;          // when none was: why, naming every folder looked at
  bool named_dir_unusable = false;  // the error is the caller's folder, not a missing install

  explicit operator bool() const { return !dir.empty(); }
};

// The rule itself, apart from the environment, so it can be checked case by case.
DataLookup find_data_dir(const DataPlaces& places);

// The places for this process: `flag` (from --data), else HEDRA_MAZE_DATA when set and not
// empty, then the folders beside the executable and the configured prefix.
DataPlaces default_data_places(const std::optional<std::filesystem::path>& flag);

// The folder of the running executable (empty if the system does not say).
std::filesystem::path executable_dir();

// The data folder this process reads: the one given to use_data_dir() at start-up, else looked
// up from default_data_places() on first use (empty when there is none).
const std::filesystem::path& data_dir();
void use_data_dir(std::filesystem::path dir);

}  // namespace hm
