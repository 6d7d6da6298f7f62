#pragma once
// Moving a preference file that cannot be used out of the way, so a fresh one can take its place
// while the old bytes stay on disk for whoever wants to recover them.
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace hm {

// "<name>.damaged-YYYYMMDD-HHMMSS" in local time, with "-2", "-3", ... appended for counter > 1.
std::filesystem::path damaged_name(const std::filesystem::path& file,
                                   std::chrono::system_clock::time_point when, int counter);

// Renames `file` to the first damaged_name() not yet taken (never replacing an existing file)
// and moves its SQLite companions ("-wal", "-shm") along under the same new name, so that a
// fresh store at `file` cannot pick up the old journal. Returns the new path of `file`, or an
// empty path with `error` set.
std::filesystem::path move_aside_damaged(const std::filesystem::path& file,
                                         std::chrono::system_clock::time_point when,
                                         std::error_code& error);

}  // namespace hm
