#include "platform/prefs/sqlite_store.hpp"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "platform/core/log.hpp"

namespace hm {
namespace {

// Bumped only together with code that reads the older layout: the stored keys are a format.
constexpr int kSchemaVersion = 1;
// Long enough to ride out another process (the prefs command) committing, short enough that
// the frame thread never hangs on a lock held for good.
constexpr int kBusyTimeoutMs = 500;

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

bool is_damage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

[[noreturn]] void fail(sqlite3* db, std::string_view doing, int code) {
  throw StoreOpenError(std::string(doing) + ": " + sqlite3_errmsg(db), is_damage(code));
}

[[noreturn]] void fail_schema(std::string_view why) {
  throw StoreOpenError("not a preference store of this game: " + std::string(why), true);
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
    throw StoreOpenError("something other than a file is in the way", false);
  }
}

DbHandle open_file(const std::filesystem::path& path) {
  check_is_file(path);
  sqlite3* raw = nullptr;
  const int code =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbHandle db(raw);
  if (code != SQLITE_OK) {
    throw StoreOpenError(std::string("opening: ") + sqlite3_errstr(code), is_damage(code));
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  return db;
}

// Reading the whole file once finds a file that is not SQLite or has damaged pages now, rather
// than at some later write.
void check_integrity(sqlite3* db) {
  const std::string verdict = query_text(db, "PRAGMA quick_check");
  if (verdict != "ok") throw StoreOpenError("integrity check: " + verdict, true);
}

void use_wal(sqlite3* db) {
  const std::string mode = query_text(db, "PRAGMA journal_mode=WAL");
  if (mode != "wal") throw StoreOpenError("cannot use write-ahead logging here", false);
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

}  // namespace

StoreOpenError::StoreOpenError(const std::string& what, bool damaged)
    : std::runtime_error(what), damaged_(damaged) {}

// Statements are declared after the handle so that they are finalized before it closes.
struct SqliteStore::Connection {
  DbHandle db;
  Statement upsert;
  Statement remove;
  Statement remove_all;
};

SqliteStore::SqliteStore(const std::filesystem::path& path)
    : path_(path), db_(std::make_unique<Connection>()) {
  db_->db = open_file(path);
  sqlite3* db = db_->db.get();
  check_integrity(db);
  prepare_schema(db);
  use_wal(db);
  constexpr unsigned kKept = SQLITE_PREPARE_PERSISTENT;
  db_->upsert =
      prepare(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", kKept);
  db_->remove = prepare(db, "DELETE FROM prefs WHERE key = ?1", kKept);
  db_->remove_all = prepare(db, "DELETE FROM prefs", kKept);
  load();
}

SqliteStore::~SqliteStore() = default;

void SqliteStore::load() {
  sqlite3* db = db_->db.get();
  Statement rows = prepare(db, "SELECT key, type, value FROM prefs");
  std::size_t skipped = 0;
  std::string first_skipped;
  int code = SQLITE_ROW;
  while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const std::string_view key = column_text(rows.get(), 0);
    if (auto value = decode(rows.get())) {
      cache_.write(key, *value);
    } else if (skipped++ == 0) {
      first_skipped = key;
    }
  }
  if (code != SQLITE_DONE) fail(db, "loading the keys", code);
  if (skipped > 0) {
    log::warning("preference store '" + path_.string() + "': skipped " + std::to_string(skipped) +
                 " unreadable value(s), first under key '" + first_skipped +
                 "'; they stay in the file until overwritten");
  }
}

void SqliteStore::commit(sqlite3_stmt* statement, std::string_view doing) {
  const int code = sqlite3_step(statement);
  if (code != SQLITE_DONE && !failure_logged_) {
    failure_logged_ = true;
    log::error("preference store '" + path_.string() + "': could not " + std::string(doing) +
               " (" + sqlite3_errmsg(db_->db.get()) +
               "); the change is kept for this run only, later failures are not logged");
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

std::optional<PrefValue> SqliteStore::read(std::string_view key) const { return cache_.read(key); }

void SqliteStore::write(std::string_view key, const PrefValue& value) {
  cache_.write(key, value);
  sqlite3_stmt* statement = db_->upsert.get();
  bind_text(statement, 1, key);
  bind_text(statement, 2, type_name(type_of(value)));
  bind_value(statement, 3, value);
  commit(statement, "write a key");
}

void SqliteStore::erase(std::string_view key) {
  cache_.erase(key);
  sqlite3_stmt* statement = db_->remove.get();
  bind_text(statement, 1, key);
  commit(statement, "delete a key");
}

void SqliteStore::erase_all() {
  cache_.erase_all();
  commit(db_->remove_all.get(), "delete all keys");
}

std::vector<PrefEntry> SqliteStore::entries() const { return cache_.entries(); }

}  // namespace hm
