/*
 * Renames an unusable store to a timestamped name that nothing else holds and takes its journal
 * files along. move_aside_damaged() tries the names that damaged_name() builds, one counter after
 * the next, until rename_no_replace() succeeds. The main file goes first, since its new name
 * decides what move_companions() calls the others.
 */
#include "platform/prefs/damaged_file.hpp"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>

namespace hm {
namespace {

namespace fs = std::filesystem;

// Ends the search: if the names for counters 1 to 1000 are all taken, the caller gets file_exists.
constexpr int kMaxCounter = 1000;

std::string local_stamp(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return std::string(text, length);
}

// Renames without ever replacing `to`. renameat2 makes that atomic; filesystems that do not
// support it get a check followed by a plain rename.
std::error_code rename_no_replace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  // Only these two codes lead to the fallback; EEXIST returns from here and compares equal to the
  // errc::file_exists that makes move_aside_damaged() try the next counter.
  if (errno != EINVAL && errno != ENOSYS) return {errno, std::generic_category()};
  std::error_code error;
  // symlink_status() does not follow links, so even a dangling link counts as a taken name.
  if (fs::exists(fs::symlink_status(to, error))) return std::make_error_code(std::errc::file_exists);
  fs::rename(from, to, error);
  return error;
}

fs::path with_suffix(const fs::path& file, const char* suffix) {
  fs::path out = file;
  out += suffix;
  return out;
}

std::error_code move_companions(const fs::path& file, const fs::path& moved) {
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = with_suffix(file, suffix);
    std::error_code error;
    // Either companion may be absent, which is not an error.
    if (!fs::exists(fs::symlink_status(companion, error))) continue;
    error = rename_no_replace(companion, with_suffix(moved, suffix));
    if (error) return error;
  }
  return {};
}

}  // namespace

fs::path damaged_name(const fs::path& file, std::chrono::system_clock::time_point when,
                      int counter) {
  std::string name = file.string();
  name += ".damaged-";
  name += local_stamp(when);
  if (counter > 1) {
    name += '-';
    name += std::to_string(counter);
  }
  return name;
}

fs::path move_aside_damaged(const fs::path& file, std::chrono::system_clock::time_point when,
                            std::error_code& error) {
  for (int counter = 1; counter <= kMaxCounter; ++counter) {
    const fs::path target = damaged_name(file, when, counter);
    error = rename_no_replace(file, target);
    if (error == std::errc::file_exists) continue;
    if (error) return {};
    error = move_companions(file, target);
    return error ? fs::path() : target;
  }
  error = std::make_error_code(std::errc::file_exists);
  return {};
}

}  // namespace hm
