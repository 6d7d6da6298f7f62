#pragma once
// The durable preference backend: one SQLite file, table
//   prefs(key TEXT PRIMARY KEY, type TEXT 'int'|'float'|'string', value)
// with ints stored as INTEGER, floats as REAL (a 32-bit float widens to a double exactly, so it
// reads back bit for bit) and strings as TEXT. The value column has no declared type, so SQLite
// keeps each value in the storage class it was written with. `PRAGMA user_version` is the layout
// version; a file with a higher one was written by a newer game and is never changed here.
//
// Every key is loaded into memory when the store opens and reads are served from there, but
// each read first asks SQLite whether another process committed since (`PRAGMA data_version`)
// and re-reads the table if so: the prefs tool, or another copy of the game, never has its
// writes overwritten by values computed from a stale copy.
//
// Every write and erase is committed before the call returns. The file runs in WAL mode with
// synchronous=NORMAL: a commit is in the write-ahead log (and so in the operating system's
// hands) when the call returns, which survives the game being killed or crashing at any point.
// A power cut may roll back the last few commits but cannot damage the file. The fsync per
// write that FULL would add is not worth a stalled frame for preference values.
//
// A write waits up to the busy timeout (5 s) for another process's commit. A write the file
// still refuses (locked for longer, disk full, file read-only or removed) is kept in memory for
// the run and reported by save_problem() until a write succeeds; the failure is logged once
// when it starts, not per key. Unsaved changes are retried, all in one transaction, with the
// first write 10 s or more after the failure (writes in between do not wait on the lock again),
// and by save_unsaved(), which the game calls as a run ends.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"

struct sqlite3_stmt;  // from <sqlite3.h>, which stays out of this header

namespace hm {

// Why a store could not be opened.
enum class StoreFault {
  Unusable,  // cannot open, read or lock the file (I/O error, permissions): left alone
  Foreign,   // not SQLite, or a database of another layout: not ours, nothing to salvage
  Damaged,   // our store with unreadable pages: rows that can still be read can be salvaged
  Newer,     // written by a newer version of the game: never moved aside or changed
};

class StoreOpenError : public std::runtime_error {
public:
  StoreOpenError(const std::string& what, StoreFault fault);
  StoreFault fault() const { return fault_; }
  // A file that is not a usable store of ours: moving it aside and starting afresh helps.
  bool damaged() const { return fault_ == StoreFault::Foreign || fault_ == StoreFault::Damaged; }

private:
  StoreFault fault_;
};

enum class StoreAccess { ReadWrite, ReadOnly };

struct StoreOptions {
  StoreAccess access = StoreAccess::ReadWrite;
  // How long a write waits for another process to finish its commit.
  std::chrono::milliseconds busy_timeout{5000};
  // After a failed write, how long later writes only join the unsaved changes.
  std::chrono::milliseconds retry_pause{10000};
  // What save_problem() says when the store is opened read-only.
  std::string read_only_reason = "the store is open read-only";
};

class SqliteStore final : public PreferenceBackend {
public:
  // Opens the store at `path` and loads every key. Read-write creates the file and its table
  // when missing; read-only never creates or changes anything (a blank file reads as empty).
  // Rows that cannot be decoded are skipped with a warning and left in the file untouched.
  // Throws StoreOpenError when the file cannot be used; a file that turns out not to be usable
  // is left exactly as it was (no journal is checkpointed into it).
  explicit SqliteStore(const std::filesystem::path& path, StoreOptions options = {});
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::optional<PrefValue> read(std::string_view key) const override;
  void write(std::string_view key, const PrefValue& value) override;
  void erase(std::string_view key) override;
  void erase_all() override;
  std::vector<PrefEntry> entries() const override;
  std::optional<std::string> save_problem() const override { return save_problem_; }
  void save_unsaved() override;

  const std::filesystem::path& path() const { return path_; }
  bool read_only() const { return options_.access == StoreAccess::ReadOnly; }

private:
  struct Connection;

  void load(MemoryStore& into, bool report_skipped) const;
  void refresh() const;
  void save();
  // Notes a change (a value, or nullopt for an erase) as unsaved until save() gets it into the file.
  void keep_unsaved(std::string_view key, std::optional<PrefValue> value);

  std::filesystem::path path_;
  StoreOptions options_;
  std::unique_ptr<Connection> db_;
  mutable MemoryStore cache_;
  mutable long long data_version_ = 0;
  mutable bool reload_failure_logged_ = false;
  // Changes of this run the file has not taken yet (nullopt: erased). They are laid over every
  // re-read and written again with the next write.
  std::map<std::string, std::optional<PrefValue>, std::less<>> unsaved_;
  bool unsaved_erase_all_ = false;
  std::optional<std::string> save_problem_;
  std::chrono::steady_clock::time_point next_try_{};
};

// What could be read out of a damaged store.
struct Salvage {
  std::vector<PrefEntry> entries;  // sorted by key
  std::size_t unreadable_rows = 0;  // rows that were found but could not be decoded
  bool complete = false;            // false: parts of the table could not be read at all
};

// Reads every row of the prefs table that can still be read, without changing the file.
Salvage salvage_store(const std::filesystem::path& path);

// How open_store() is to treat the file.
enum class OpenFor {
  Reading,  // list/get: never creates, moves or changes a file; a bad file is an error
  Writing,  // the game and the changing prefs commands: creates the file, sets a bad one aside
};

struct OpenedStore {
  std::unique_ptr<PreferenceBackend> backend;  // null when the store cannot be used
  std::string error;                           // why not, naming the path
};

// Opens the store at `path` (a symlink is followed: its target is opened and, when damaged, set
// aside; the link stays).
//  - Writing creates the folder and the file. A file that is not a store of ours (another
//    program's, not SQLite) is renamed to "<name>.damaged-<YYYYMMDD-HHMMSS>" (see
//    damaged_file.hpp) and a fresh store takes its place; for a damaged store of ours every row
//    that can still be read is first salvaged into the fresh one. One warning names both paths
//    and how many keys were saved and lost. A file or folder without write permission is opened
//    read-only: its values are shown and save_problem() says nothing new will be saved (one
//    warning). So is a file that may be written but cannot be opened for writing (a full disk
//    without room for the shared-memory file). A folder without write permission and no file
//    gives a memory store that says so.
//  - Reading opens the file read-only; no file reads as an empty store.
//  - Either way an error, and no store, for: a store written by a newer version (named), a path
//    that is a folder, FIFO or device, a folder that cannot be created for another reason than
//    permissions, a file that cannot be opened; and with Reading, a damaged or foreign file.
OpenedStore open_store(const std::filesystem::path& path, OpenFor purpose = OpenFor::Writing);

}  // namespace hm
