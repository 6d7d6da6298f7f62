#pragma once
// Where the preference file lives: the per-user data folder of a desktop Linux game,
// $XDG_DATA_HOME/hedra-maze/preferences.sqlite, else ~/.local/share/hedra-maze/preferences.sqlite.
#include <filesystem>
#include <optional>
#include <string>

namespace hm {

// Reads XDG_DATA_HOME and HOME from the environment (HOME falls back to the password entry).
std::filesystem::path default_store_path();

// The player's home folder: HOME when it is an absolute path, else the password entry's.
std::optional<std::string> user_home();

// The rule itself, apart from the environment so it can be checked case by case. An unset,
// empty or relative XDG_DATA_HOME is ignored, as the XDG base directory rules say; with no
// usable home either, the file goes to "hedra-maze/preferences.sqlite" under the working folder.
std::filesystem::path store_path_for(const std::optional<std::string>& xdg_data_home,
                                     const std::optional<std::string>& home);

// The file a store path names: the path itself, or for a symlink (even a dangling one) the file
// at the end of its chain of links. That file is what is opened, locked and set aside, so that
// the link itself stays in place. A chain that loops gives the path unchanged.
std::filesystem::path store_file_behind(const std::filesystem::path& path);

}  // namespace hm
