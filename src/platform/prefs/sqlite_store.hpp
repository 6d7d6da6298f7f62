#pragma once
// The durable preference backend: one SQLite file, table
//   prefs(key TEXT PRIMARY KEY, type TEXT 'int'|'float'|'string', value)
// with ints stored as INTEGER, floats as REAL (a 32-bit float widens to a double exactly, so it
// reads back bit for bit) and strings as TEXT. The value column has no declared type, so SQLite
// keeps each value in the storage class it was written with.
//
// Every key is loaded into memory when the store opens and all reads are served from there.
// Every write and erase is committed before the call returns. The file runs in WAL mode with
// synchronous=NORMAL: a commit is in the write-ahead log (and so in the operating system's
// hands) when the call returns, which survives the game being killed or crashing at any point.
// A power cut may roll back the last few commits but cannot damage the file. The fsync per
// write that FULL would add is not worth a stalled frame for preference values.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"

struct sqlite3_stmt;  // from <sqlite3.h>, which stays out of this header

namespace hm {

// Why a store could not be opened. damaged() is true when the file is there but is not a store
// this game can use (not SQLite, corrupt, another schema): moving it aside and starting afresh
// helps. Otherwise (cannot create or lock the file, I/O error) the file is left alone.
class StoreOpenError : public std::runtime_error {
public:
  StoreOpenError(const std::string& what, bool damaged);
  bool damaged() const { return damaged_; }

private:
  bool damaged_;
};

class SqliteStore final : public PreferenceBackend {
public:
  // Opens the store at `path`, creating the file and its table if missing, and loads every key.
  // Rows that cannot be decoded are skipped with a warning and left in the file untouched.
  // Throws StoreOpenError when the file cannot be used.
  explicit SqliteStore(const std::filesystem::path& path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::optional<PrefValue> read(std::string_view key) const override;
  // A write the file refuses (disk full, file locked or removed) still reaches the cache, so the
  // run goes on; the first such failure is logged as an error.
  void write(std::string_view key, const PrefValue& value) override;
  void erase(std::string_view key) override;
  void erase_all() override;
  std::vector<PrefEntry> entries() const override;

  const std::filesystem::path& path() const { return path_; }

private:
  struct Connection;

  void load();
  void commit(sqlite3_stmt* statement, std::string_view doing);

  std::filesystem::path path_;
  std::unique_ptr<Connection> db_;
  MemoryStore cache_;
  bool failure_logged_ = false;
};

// Opens the store the game uses at `path`, creating its folder. A file that is not a usable store
// is renamed to "<name>.damaged-<YYYYMMDD-HHMMSS>" (see damaged_file.hpp) with one warning naming
// both paths, and a fresh store takes its place. When no file can be used at all, an error is
// logged and a memory-only store is returned, so the game still runs.
std::unique_ptr<PreferenceBackend> open_store(const std::filesystem::path& path);

}  // namespace hm
