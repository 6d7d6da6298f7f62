// open_store(): which backend the game or the prefs tool gets for a given path, and what happens
// to a file that cannot be used as it is.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unistd.h>

#include "platform/core/log.hpp"
#include "platform/prefs/damaged_file.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store_location.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The path as the user gave it, with the file behind it when that is elsewhere.
std::string named(const fs::path& path, const fs::path& file) {
  if (file == path) return quoted(path);
  return quoted(path) + " (the link to " + quoted(file) + ")";
}

// A null backend marks the refusal, and the text tells the user why.
OpenedStore refused(std::string why) { return {nullptr, std::move(why)}; }

OpenedStore opened(std::unique_ptr<PreferenceBackend> backend) { return {std::move(backend), {}}; }

// The result completes a sentence in open_store(): a directory gives "... is a folder, not a
// preference file".
const char* kind_of(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::character: return "a character device";
    case fs::file_type::block: return "a block device";
    case fs::file_type::socket: return "a socket";
    default: return "not a regular file";
  }
}

// Why `file` (existing or not) cannot be written here, or empty when it can. A store in WAL mode
// also needs its folder, for the journal beside it.
std::string read_only_reason(const fs::path& file, bool exists) {
  // Only a file that exists is tested itself; whether a missing one can be made depends on its
  // folder alone.
  if (exists && ::access(file.c_str(), W_OK) != 0) {
    return "cannot write the file: " + std::string(std::strerror(errno));
  }
  // A bare name such as prefs.db has an empty parent path, so the current folder is tested
  // instead.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // Creating a file needs both rights: write to add the entry and search to reach it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return "cannot write its folder " + quoted(folder) + ": " + std::strerror(errno);
  }
  return {};
}

// With 12 entries and 1 bad row this gives "salvaged 12 key(s), lost 1 unreadable row(s)".
std::string salvage_report(const Salvage& salvage) {
  std::string text = "salvaged " + std::to_string(salvage.entries.size()) + " key(s), lost " +
                     std::to_string(salvage.unreadable_rows) + " unreadable row(s)";
  // The count above covers rows that were read but not decoded; rows on unreadable pages cannot be
  // counted, so they are mentioned without a number.
  if (!salvage.complete) text += " and every key on the pages that could not be read";
  return text;
}

// Salvages, moves aside, starts afresh and refills, in that order: salvage_store() reads from
// `file` and the new SqliteStore opens that same path, so the old file must be read and gone
// before the new one is created.
OpenedStore replace_damaged(const fs::path& path, const fs::path& file,
                            const StoreOpenError& failure) {
  Salvage salvage;
  // Any other fault leaves the salvage empty, so the fresh store starts without keys.
  if (failure.fault() == StoreFault::Damaged) salvage = salvage_store(file);
  std::error_code error;
  const fs::path moved = move_aside_damaged(file, std::chrono::system_clock::now(), error);
  if (error) {
    return refused("preference store " + named(path, file) + " cannot be used (" +
                   failure.what() + ") and could not be moved aside: " + error.message());
  }
  std::unique_ptr<SqliteStore> fresh;
  try {
    fresh = std::make_unique<SqliteStore>(file);
  } catch (const StoreOpenError& again) {
    return refused("preference store " + named(path, file) + ": moved the unusable file to " +
                   quoted(moved) + " but cannot start a fresh store: " + again.what());
  }
  // Each write is a transaction of its own; one that fails is kept among the store's unsaved
  // changes and does not stop the loop.
  for (const auto& entry : salvage.entries) fresh->write(entry.key, entry.value);
  std::string text = "preference store " + named(path, file) + " is ";
  text += failure.fault() == StoreFault::Damaged ? "damaged" : "not a store of this game";
  text += " (" + std::string(failure.what()) + "); moved it to " + quoted(moved) +
          " and started a fresh store";
  if (failure.fault() == StoreFault::Damaged) text += "; " + salvage_report(salvage);
  log::warning(text);
  return opened(std::move(fresh));
}

// Opens an existing store for display when the file or its folder cannot be written. If it turns
// out damaged, its readable entries are served from a MemoryStore and the file stays where it is.
OpenedStore open_read_only_location(const fs::path& path, const fs::path& file,
                                    const std::string& why) {
  StoreOptions options;
  options.access = StoreAccess::ReadOnly;
  // SqliteStore takes this text as its save_problem_, so the reason is known before any write is
  // tried.
  options.read_only_reason = "the store is read-only (" + why + ")";
  try {
    auto store = std::make_unique<SqliteStore>(file, options);
    log::warning("preference store " + named(path, file) + " is read-only (" + why +
                 "): saved progress is shown, but nothing new will be saved");
    return opened(std::move(store));
  } catch (const StoreOpenError& failure) {
    // Only damage leads to the memory copy below; after other failures the caller gets no store.
    if (!failure.damaged()) {
      return refused("preference store " + named(path, file) + ": " + failure.what());
    }
    // Cannot be set aside either: show what can still be read, keep it all in memory.
    const Salvage salvage = failure.fault() == StoreFault::Damaged ? salvage_store(file) : Salvage{};
    // A MemoryStore built with a reason reports it from save_problem(), while a default one
    // reports none.
    auto memory = std::make_unique<MemoryStore>("the store is damaged and read-only");
    for (const auto& entry : salvage.entries) memory->write(entry.key, entry.value);
    log::error("preference store " + named(path, file) + " cannot be used (" + failure.what() +
               ") and cannot be set aside (" + why + "); " + salvage_report(salvage) +
               " into memory, nothing new will be saved");
    return opened(std::move(memory));
  }
}

// A file that permissions allow writing but that still cannot be opened for writing (a full
// disk has no room for the shared-memory file): the saved progress is shown read-only, and
// nothing new will be saved. When it cannot even be read, the first failure is the reason.
OpenedStore open_unwritable(const fs::path& path, const fs::path& file,
                            const StoreOpenError& failure) {
  StoreOptions options;
  options.access = StoreAccess::ReadOnly;
  // The first failure goes into the reason, since the read-only open below may succeed and would
  // have nothing to tell.
  options.read_only_reason = "the store cannot be written (" + std::string(failure.what()) + ")";
  try {
    auto store = std::make_unique<SqliteStore>(file, options);
    log::error("preference store " + named(path, file) + " cannot be written (" +
               failure.what() + "): saved progress is shown, but nothing new will be saved");
    return opened(std::move(store));
  } catch (const StoreOpenError&) {
    return refused("preference store " + named(path, file) + ": " + failure.what());
  }
}

// Unlike open_for_writing(), this neither creates the folder nor moves a file aside; a store that
// cannot be read is refused with the file left in place.
OpenedStore open_for_reading(const fs::path& path, const fs::path& file, bool exists) {
  // An absent store reads as an empty one, with no save problem to report and no file created.
  if (!exists) return opened(std::make_unique<MemoryStore>());
  StoreOptions options;
  options.access = StoreAccess::ReadOnly;
  try {
    return opened(std::make_unique<SqliteStore>(file, options));
  } catch (const StoreOpenError& failure) {
    std::string text = "preference store " + named(path, file);
    if (failure.damaged()) {
      text += " cannot be read (" + std::string(failure.what()) +
              "); it is left as it is: the game or a changing prefs command (set, delete, " +
              "reset) sets it aside and starts a fresh store";
    } else {
      text += ": " + std::string(failure.what());
      if (failure.fault() == StoreFault::Newer) text += "; it is left as it is";
    }
    return refused(text);
  }
}

// Checks the folder, then permissions, then lets SQLite try, so a read-write open happens only
// where access() found nothing against it. The result is a durable store if possible, else a
// read-only view of an existing file or a store in memory, and a refusal for the rest.
OpenedStore open_for_writing(const fs::path& path, const fs::path& file, bool exists) {
  std::error_code error;
  // `error` stays clear when this is skipped, so the test below needs no second condition.
  if (!exists && file.has_parent_path()) fs::create_directories(file.parent_path(), error);
  if (error) {
    // Missing permission or a read-only file system lets the run go on in memory; other failures,
    // such as a plain file where the folder should be, are refused.
    const bool permission = error == std::errc::permission_denied ||
                            error == std::errc::read_only_file_system;
    const std::string why = "cannot create its folder " + quoted(file.parent_path()) + ": " +
                            error.message();
    if (!permission) return refused("preference store " + named(path, file) + ": " + why);
    log::error("preference store " + named(path, file) + " " + why +
               "; nothing will be saved in this run");
    return opened(std::make_unique<MemoryStore>("the store cannot be created: " + why));
  }
  if (const std::string why = read_only_reason(file, exists); !why.empty()) {
    // An existing file may still have progress to show; a missing one has none, so an empty
    // MemoryStore serves instead.
    if (exists) return open_read_only_location(path, file, why);
    log::error("preference store " + named(path, file) + " cannot be created (" + why +
               "); nothing will be saved in this run");
    return opened(std::make_unique<MemoryStore>("the store cannot be created: " + why));
  }
  try {
    return opened(std::make_unique<SqliteStore>(file));
  } catch (const StoreOpenError& failure) {
    // Damage is the one case in which the file is replaced. An Unusable file may be sound, for
    // example on a full disk, so it is reopened read-only; what remains is refused.
    if (failure.damaged()) return replace_damaged(path, file, failure);
    if (failure.fault() == StoreFault::Unusable) return open_unwritable(path, file, failure);
    std::string text = "preference store " + named(path, file) + ": " + failure.what();
    if (failure.fault() == StoreFault::Newer) text += "; it is left as it is";
    return refused(text);
  }
}

}  // namespace

// Finds the real file, rejects what cannot be a store and hands over by purpose. File access goes
// through the resolved `file`, while `path` serves only the messages built by named().
OpenedStore open_store(const fs::path& path, OpenFor purpose) {
  const fs::path file = store_file_behind(path);
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  // A missing file is normal on a first run; other failures, such as a folder that cannot be
  // searched, leave unknown what is there and end in a refusal.
  if (error && error != std::errc::no_such_file_or_directory) {
    return refused("preference store " + named(path, file) + " cannot be used: " + error.message());
  }
  const bool exists = fs::exists(status);
  // Stopping here lets the message name the kind; SqliteStore would only say that something other
  // than a file is in the way.
  if (exists && !fs::is_regular_file(status)) {
    return refused("preference store " + named(path, file) + " is " + kind_of(status) +
                   ", not a preference file");
  }
  return purpose == OpenFor::Reading ? open_for_reading(path, file, exists)
                                     : open_for_writing(path, file, exists);
}

}  // namespace hm
