// open_store(): which backend the game gets for a given file, and what happens to a bad file.
#include <chrono>

#include "platform/core/log.hpp"
#include "platform/prefs/damaged_file.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/sqlite_store.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) {
  std::string text = path.string();
  text.insert(text.begin(), '\'');
  text += '\'';
  return text;
}

std::unique_ptr<PreferenceBackend> memory_only(const fs::path& path, std::string_view why) {
  log::error("preference store " + quoted(path) + " cannot be used (" + std::string(why) +
             "); preferences will not be kept after this run");
  return std::make_unique<MemoryStore>();
}

std::unique_ptr<PreferenceBackend> fresh_store(const fs::path& path) {
  try {
    return std::make_unique<SqliteStore>(path);
  } catch (const StoreOpenError& failure) {
    return memory_only(path, failure.what());
  }
}

std::unique_ptr<PreferenceBackend> replace_damaged(const fs::path& path, std::string_view why) {
  std::error_code error;
  const fs::path moved = move_aside_damaged(path, std::chrono::system_clock::now(), error);
  if (error) {
    return memory_only(path, std::string(why) + "; moving it aside failed: " + error.message());
  }
  log::warning("preference store " + quoted(path) + " is damaged (" + std::string(why) +
               "); moved it to " + quoted(moved) + " and started a fresh store");
  return fresh_store(path);
}

}  // namespace

std::unique_ptr<PreferenceBackend> open_store(const fs::path& path) {
  std::error_code error;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  if (error) return memory_only(path, "cannot create its folder: " + error.message());
  try {
    return std::make_unique<SqliteStore>(path);
  } catch (const StoreOpenError& failure) {
    if (!failure.damaged()) return memory_only(path, failure.what());
    return replace_damaged(path, failure.what());
  }
}

}  // namespace hm
