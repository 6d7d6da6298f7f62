#include "platform/prefs/sqlite_store.hpp"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <string>

#include "platform/core/log.hpp"

namespace hm {
namespace {

// Bumped only together with code that reads the older layout: the stored keys are a format.
constexpr int kSchemaVersion = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value"
    ") WITHOUT ROWID";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

StoreFault fault_of(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB: return StoreFault::Foreign;
    case SQLITE_CORRUPT: return StoreFault::Damaged;
    default: return StoreFault::Unusable;
  }
}

// An I/O error also names what the system said ("disk I/O error (No space left on device)").
[[noreturn]] void fail(sqlite3* db, std::string_view doing, int code) {
  std::string why = sqlite3_errmsg(db);
  if ((code & 0xff) == SQLITE_IOERR) {
    if (const int system_error = sqlite3_system_errno(db); system_error != 0) {
      why += " (" + std::string(std::strerror(system_error)) + ")";
    }
  }
  throw StoreOpenError(std::string(doing) + ": " + why, fault_of(code));
}

[[noreturn]] void fail_schema(std::string_view why) {
  throw StoreOpenError("not a preference store of this game: " + std::string(why),
                       StoreFault::Foreign);
}

// Preparing is where SQLite first reads the file, so its failure names the statement.
// `flags` is SQLITE_PREPARE_PERSISTENT for the statements kept for the life of the store.
Statement prepare(sqlite3* db, std::string_view sql, unsigned flags = 0) {
  sqlite3_stmt* raw = nullptr;
  const int code =
      sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &raw, nullptr);
  Statement statement(raw);
  if (code != SQLITE_OK) fail(db, sql, code);
  return statement;
}

std::string_view column_text(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  const int bytes = sqlite3_column_bytes(row, column);
  return text ? std::string_view(text, static_cast<std::size_t>(bytes)) : std::string_view();
}

// First column of the first row of `sql`, as text ("" when there is no row).
std::string query_text(sqlite3* db, std::string_view sql) {
  Statement statement = prepare(db, sql);
  const int code = sqlite3_step(statement.get());
  if (code == SQLITE_ROW) return std::string(column_text(statement.get(), 0));
  if (code != SQLITE_DONE) fail(db, sql, code);
  return {};
}

void exec(sqlite3* db, const char* sql) {
  const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) fail(db, sql, code);
}

// Only a regular file can be a store; anything else at the path (a folder, a device) is not
// damage to be moved aside but a place the store cannot live.
void check_is_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw StoreOpenError("something other than a file is in the way", StoreFault::Unusable);
  }
}

// The layout version as the file's header has it (big-endian at byte 60 of a SQLite file), read
// before SQLite opens the file: a newer game's store is refused without even a journal or
// shared-memory file appearing beside it.
void check_header_not_newer(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  char header[100] = {};
  if (!in.read(header, sizeof header)) return;
  if (std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16)) return;
  std::uint32_t version = 0;
  for (int i = 60; i < 64; ++i) version = version << 8 | static_cast<unsigned char>(header[i]);
  if (static_cast<std::int32_t>(version) > kSchemaVersion) {
    throw StoreOpenError("written by a newer version of the game (layout version " +
                             std::to_string(static_cast<std::int32_t>(version)) +
                             "; this version reads up to " + std::to_string(kSchemaVersion) + ")",
                         StoreFault::Newer);
  }
}

DbHandle open_db(const std::string& name, int flags, const StoreOptions& options) {
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  DbHandle db(raw);
  if (code != SQLITE_OK) {
    throw StoreOpenError(std::string("opening: ") + sqlite3_errstr(code), fault_of(code));
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), static_cast<int>(options.busy_timeout.count()));
  // Until the file has passed every check, closing it must not fold a journal into it: a file
  // that turns out damaged or newer is set aside or refused exactly as it was found.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return db;
}

// "file:" URI of `path` for sqlite3_open_v2, with the characters a URI gives meaning escaped.
std::string file_uri(const std::filesystem::path& path) {
  const std::string text = std::filesystem::absolute(path).string();
  std::string uri = "file:";
  const char* hex = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

bool has_journal(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path wal = path;
  wal += "-wal";
  const auto size = std::filesystem::file_size(wal, error);
  return !error && size > 0;
}

DbHandle open_file(const std::filesystem::path& path, const StoreOptions& options) {
  check_is_file(path);
  check_header_not_newer(path);
  if (options.access == StoreAccess::ReadWrite) {
    return open_db(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, options);
  }
  DbHandle db = open_db(path.string(), SQLITE_OPEN_READONLY, options);
  // A store in WAL mode needs its shared-memory file, which a reader cannot create in a folder
  // it may not write, nor on a full disk. Nobody can write the store there either, so with no
  // journal beside it the file alone is the whole store and can be read as unchanging.
  const int code = sqlite3_exec(db.get(), "PRAGMA user_version", nullptr, nullptr, nullptr);
  const int primary = code & 0xff;
  if ((primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) &&
      !has_journal(path)) {
    db = open_db(file_uri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, options);
  }
  return db;
}

// A store written by a newer game may have keys or columns this one would mishandle; it is
// refused before anything else looks at it, so it is never taken for damage.
void check_not_newer(sqlite3* db) {
  const std::string version = query_text(db, "PRAGMA user_version");
  if (std::stoll(version) > kSchemaVersion) {
    throw StoreOpenError("written by a newer version of the game (layout version " + version +
                             "; this version reads up to " + std::to_string(kSchemaVersion) + ")",
                         StoreFault::Newer);
  }
}

// Reading the whole file once finds a file that is not SQLite or has damaged pages now, rather
// than at some later write.
void check_integrity(sqlite3* db) {
  std::string verdict = query_text(db, "PRAGMA quick_check");
  for (char& c : verdict) {
    if (c == '\n') c = ' ';
  }
  if (verdict != "ok") throw StoreOpenError("integrity check: " + verdict, StoreFault::Damaged);
}

void use_wal(sqlite3* db) {
  const std::string mode = query_text(db, "PRAGMA journal_mode=WAL");
  if (mode != "wal") {
    throw StoreOpenError("cannot use write-ahead logging here", StoreFault::Unusable);
  }
  exec(db, "PRAGMA synchronous=NORMAL");
}

void create_schema(sqlite3* db) {
  exec(db, kCreateTable);
  exec(db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
}

void check_schema(sqlite3* db) {
  // Each column as name:position-in-primary-key; only "key" may be (all of) the primary key.
  const std::string columns =
      query_text(db, "SELECT group_concat(name || ':' || pk, ',') FROM "
                     "(SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid)");
  if (columns.empty()) fail_schema("no table prefs");
  if (columns != "key:1,type:0,value:0") fail_schema("table prefs has columns " + columns);
  const std::string version = query_text(db, "PRAGMA user_version");
  if (version != std::to_string(kSchemaVersion)) fail_schema("layout version " + version);
}

bool is_blank(sqlite3* db) {
  return query_text(db, "SELECT count(*) FROM sqlite_master") == "0" &&
         query_text(db, "PRAGMA user_version") == "0";
}

// An existing file is only read here, so a file that turns out not to be ours is left exactly
// as it was. A blank one gets its table under the write lock, so that two processes starting
// on a new file cannot both create it.
void prepare_schema(sqlite3* db) {
  if (!is_blank(db)) return check_schema(db);
  exec(db, "BEGIN IMMEDIATE");
  if (is_blank(db)) {
    create_schema(db);
  } else {
    check_schema(db);  // a throw leaves the transaction open; closing the file rolls it back
  }
  exec(db, "COMMIT");
}

std::optional<PrefValue> decode_float(sqlite3_stmt* row) {
  const int storage = sqlite3_column_type(row, 2);
  // SQLite turns a NaN into NULL when it is bound.
  if (storage == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  if (storage != SQLITE_FLOAT) return std::nullopt;
  const double value = sqlite3_column_double(row, 2);
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    return std::nullopt;
  }
  return static_cast<float>(value);
}

std::optional<PrefValue> decode_int(sqlite3_stmt* row) {
  if (sqlite3_column_type(row, 2) != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 value = sqlite3_column_int64(row, 2);
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// The value of a row written by write(); nullopt for a row this game did not write.
std::optional<PrefValue> decode(sqlite3_stmt* row) {
  const std::string_view type = column_text(row, 1);
  if (type == "int") return decode_int(row);
  if (type == "float") return decode_float(row);
  if (type == "string" && sqlite3_column_type(row, 2) == SQLITE_TEXT) {
    return std::string(column_text(row, 2));
  }
  return std::nullopt;
}

// sqlite3_bind_text treats a null pointer as SQL NULL; an empty view may have one.
const char* text_pointer(std::string_view text) { return text.data() ? text.data() : ""; }

void bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text64(statement, index, text_pointer(text), text.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
}

void bind_value(sqlite3_stmt* statement, int index, const PrefValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    sqlite3_bind_int(statement, index, *number);
  } else if (const auto* real = std::get_if<float>(&value)) {
    sqlite3_bind_double(statement, index, static_cast<double>(*real));
  } else {
    bind_text(statement, index, std::get<std::string>(value));
  }
}

Statement try_prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  return Statement(raw);
}

}  // namespace

StoreOpenError::StoreOpenError(const std::string& what, StoreFault fault)
    : std::runtime_error(what), fault_(fault) {}

// Statements are declared after the handle so that they are finalized before it closes.
struct SqliteStore::Connection {
  DbHandle db;
  Statement upsert;
  Statement remove;
  Statement remove_all;
  Statement begin;
  Statement commit;
  Statement rollback;
  Statement data_version;
};

SqliteStore::SqliteStore(const std::filesystem::path& path, StoreOptions options)
    : path_(path), options_(std::move(options)), db_(std::make_unique<Connection>()) {
  db_->db = open_file(path, options_);
  sqlite3* db = db_->db.get();
  check_not_newer(db);
  check_integrity(db);
  constexpr unsigned kKept = SQLITE_PREPARE_PERSISTENT;
  if (read_only()) {
    save_problem_ = options_.read_only_reason;
    if (!is_blank(db)) check_schema(db);
  } else {
    prepare_schema(db);
    use_wal(db);
    db_->upsert =
        prepare(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", kKept);
    db_->remove = prepare(db, "DELETE FROM prefs WHERE key = ?1", kKept);
    db_->remove_all = prepare(db, "DELETE FROM prefs", kKept);
    db_->begin = prepare(db, "BEGIN IMMEDIATE", kKept);
    db_->commit = prepare(db, "COMMIT", kKept);
    db_->rollback = prepare(db, "ROLLBACK", kKept);
  }
  db_->data_version = prepare(db, "PRAGMA data_version", kKept);
  const std::string version = query_text(db, "PRAGMA data_version");
  data_version_ = std::stoll(version);
  if (!read_only() || !is_blank(db)) load(cache_, true);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

SqliteStore::~SqliteStore() = default;

// A last try, whatever the retry pause: a lock released since must not cost the run's progress.
// Whatever still fails is named.
void SqliteStore::save_unsaved() {
  if (read_only() || (unsaved_.empty() && !unsaved_erase_all_)) return;
  next_try_ = {};
  save();
  if (unsaved_.empty() && !unsaved_erase_all_) return;
  log::error("preference store '" + path_.string() + "': " + std::to_string(unsaved_.size()) +
             " change(s) of this run could not be saved" +
             (save_problem_ ? " (" + *save_problem_ + ")" : std::string()));
}

void SqliteStore::load(MemoryStore& into, bool report_skipped) const {
  sqlite3* db = db_->db.get();
  Statement rows = prepare(db, "SELECT key, type, value FROM prefs");
  std::size_t skipped = 0;
  std::string first_skipped;
  int code = SQLITE_ROW;
  while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const std::string_view key = column_text(rows.get(), 0);
    if (auto value = decode(rows.get())) {
      into.write(key, *value);
    } else if (skipped++ == 0) {
      first_skipped = key;
    }
  }
  if (code != SQLITE_DONE) fail(db, "loading the keys", code);
  if (skipped > 0 && report_skipped) {
    log::warning("preference store '" + path_.string() + "': skipped " + std::to_string(skipped) +
                 " unreadable value(s), first under key '" + first_skipped +
                 "'; they stay in the file until overwritten");
  }
}

// Another process's commit changes the data version this connection sees; our own do not.
// The cost when nothing changed is one look at the shared WAL index, no file read.
void SqliteStore::refresh() const {
  sqlite3_stmt* statement = db_->data_version.get();
  const int code = sqlite3_step(statement);
  const long long version = code == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : data_version_;
  sqlite3_reset(statement);
  if (version == data_version_) return;
  data_version_ = version;
  MemoryStore fresh;
  try {
    if (!read_only() || !is_blank(db_->db.get())) load(fresh, false);
  } catch (const StoreOpenError& failure) {
    if (!reload_failure_logged_) {
      reload_failure_logged_ = true;
      log::warning("preference store '" + path_.string() + "': could not re-read it after " +
                   "another program changed it (" + failure.what() +
                   "); going on with the values read before");
    }
    return;
  }
  if (!unsaved_erase_all_) {
    cache_ = std::move(fresh);
  } else {
    cache_.erase_all();
  }
  for (const auto& [key, value] : unsaved_) {
    if (value) {
      cache_.write(key, *value);
    } else {
      cache_.erase(key);
    }
  }
}

// Writes every unsaved change in one transaction. On failure nothing of it is in the file and
// it all stays unsaved for the next try.
void SqliteStore::save() {
  if (read_only()) return;
  // After a failure, writes within the pause only join the unsaved changes: a file locked for
  // good must not stall every write by the whole busy timeout.
  const auto now = std::chrono::steady_clock::now();
  if (save_problem_ && now < next_try_) return;
  sqlite3* db = db_->db.get();
  std::string doing = "start a write";
  auto step = [&](sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE;
  };
  bool ok = step(db_->begin.get());
  if (ok && unsaved_erase_all_) {
    doing = "delete all keys";
    ok = step(db_->remove_all.get());
  }
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
    const auto& [key, value] = *it;
    if (value) {
      doing = "write key '" + key + "'";
      sqlite3_stmt* statement = db_->upsert.get();
      bind_text(statement, 1, key);
      bind_text(statement, 2, type_name(type_of(*value)));
      bind_value(statement, 3, *value);
      ok = step(statement);
    } else {
      doing = "delete key '" + key + "'";
      sqlite3_stmt* statement = db_->remove.get();
      bind_text(statement, 1, key);
      ok = step(statement);
    }
  }
  if (ok) {
    doing = "commit";
    ok = step(db_->commit.get());
  }
  if (ok) {
    unsaved_.clear();
    unsaved_erase_all_ = false;
    if (save_problem_) {
      log::info("preference store '" + path_.string() + "': saving works again");
      save_problem_.reset();
    }
    return;
  }
  const std::string reason = sqlite3_errmsg(db);
  if (!sqlite3_get_autocommit(db)) step(db_->rollback.get());
  if (!save_problem_) {
    log::error("preference store '" + path_.string() + "': progress cannot be saved (could not " +
               doing + ": " + reason + "); changes are kept for this run only and retried " +
               "with the next write");
  }
  save_problem_ = reason;
  next_try_ = std::chrono::steady_clock::now() + options_.retry_pause;
}

std::optional<PrefValue> SqliteStore::read(std::string_view key) const {
  refresh();
  return cache_.read(key);
}

void SqliteStore::keep_unsaved(std::string_view key, std::optional<PrefValue> value) {
  if (auto found = unsaved_.find(key); found != unsaved_.end()) {
    found->second = std::move(value);
  } else {
    unsaved_.emplace(std::string(key), std::move(value));
  }
}

void SqliteStore::write(std::string_view key, const PrefValue& value) {
  refresh();
  cache_.write(key, value);
  keep_unsaved(key, value);
  save();
}

void SqliteStore::erase(std::string_view key) {
  refresh();
  cache_.erase(key);
  keep_unsaved(key, std::nullopt);
  save();
}

void SqliteStore::erase_all() {
  cache_.erase_all();
  unsaved_.clear();
  unsaved_erase_all_ = true;
  save();
}

std::vector<PrefEntry> SqliteStore::entries() const {
  refresh();
  return cache_.entries();
}

// Reads forwards by key until the first page that cannot be read, then backwards from the end
// until the same, so that the rows on either side of one damaged page are both kept.
Salvage salvage_store(const std::filesystem::path& path) {
  Salvage out;
  StoreOptions options;
  options.access = StoreAccess::ReadOnly;
  DbHandle db;
  try {
    db = open_file(path, options);
  } catch (const StoreOpenError&) {
    return out;
  }
  MemoryStore found;
  std::set<std::string, std::less<>> unreadable;
  for (const char* sql : {"SELECT key, type, value FROM prefs ORDER BY key",
                          "SELECT key, type, value FROM prefs ORDER BY key DESC"}) {
    Statement rows = try_prepare(db.get(), sql);
    if (!rows) break;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
      const std::string_view key = column_text(rows.get(), 0);
      if (auto value = decode(rows.get())) {
        found.write(key, *value);
      } else {
        unreadable.emplace(key);
      }
    }
    if (code == SQLITE_DONE) {
      out.complete = true;
      break;
    }
  }
  out.entries = found.entries();
  out.unreadable_rows = unreadable.size();
  return out;
}

}  // namespace hm
