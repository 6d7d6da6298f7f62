/*
 * Works out which file holds the preferences. The default path is built from the environment, with
 * the password database standing in for an unusable HOME, by a rule that reads neither itself.
 * Following symlinks is a separate step: the built path may still name a link, and StoreLock
 * resolves it before naming its lock file.
 */
#include "platform/prefs/store_location.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace hm {
namespace {

namespace fs = std::filesystem;

const char* const kFolder = "hedra-maze";
const char* const kFile = "preferences.sqlite";

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> password_home() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0) return std::nullopt;
  if (found == nullptr || found->pw_dir == nullptr) return std::nullopt;
  // pw_dir points into the local buffer, so the text is copied out before that buffer goes.
  return std::string(found->pw_dir);
}

bool usable(const std::optional<std::string>& folder) {
  return folder && !folder->empty() && fs::path(*folder).is_absolute();
}

}  // namespace

fs::path store_path_for(const std::optional<std::string>& xdg_data_home,
                        const std::optional<std::string>& home) {
  if (usable(xdg_data_home)) return fs::path(*xdg_data_home) / kFolder / kFile;
  if (usable(home)) return fs::path(*home) / ".local" / "share" / kFolder / kFile;
  return fs::path(kFolder) / kFile;
}

fs::path store_file_behind(const fs::path& path) {
  constexpr int kMaxLinks = 40;  // as the kernel's own limit
  fs::path file = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(file, error))) return file;
    const fs::path target = fs::read_symlink(file, error);
    if (error) return file;
    // A relative target counts from the link's own folder, not the working folder: /a/link
    // pointing to ../b/f gives /a/../b/f.
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  return path;
}

std::optional<std::string> user_home() {
  std::optional<std::string> home = environment("HOME");
  return usable(home) ? home : password_home();
}

fs::path default_store_path() { return store_path_for(environment("XDG_DATA_HOME"), user_home()); }

}  // namespace hm
