/*
 * Keeps profiles, scores and achievement progress in SQLite. Construction settles where: open_file
 * runs try_open, which vets the file step by step and returns either a live connection or a Fault,
 * and the Fault decides between using the file, moving it aside or falling back to open_memory.
 * After that the methods share the one connection in db_, and each builds short-lived Query
 * objects on it. The rules on what counts as better, or as an unlock, sit mostly in the SQL
 * upserts rather than in C++. A write that fails goes through write_failed, which records it in
 * problem_ instead of throwing.
 */
#include "platform/desktop/desktop_game_services_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string_view>

#include "platform/core/log.hpp"
#include "platform/prefs/damaged_file.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

// Must agree with the user_version set at the end of kCreate: try_open refuses files above this
// number.
constexpr int kLayoutVersion = 1;

// Run on an empty file and on each memory store. The two-column primary keys are what the ON
// CONFLICT clauses of record_score and record_progress match; without them those statements would
// not prepare.
constexpr const char* kCreate =
    "CREATE TABLE profiles ("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL UNIQUE,"
    " signed_in_before INTEGER NOT NULL DEFAULT 0,"
    " last_sign_in TEXT);"
    "CREATE TABLE scores ("
    " profile INTEGER NOT NULL REFERENCES profiles(id),"
    " leaderboard TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " reported_at TEXT NOT NULL,"
    " PRIMARY KEY (profile, leaderboard)) WITHOUT ROWID;"
    "CREATE TABLE achievements ("
    " profile INTEGER NOT NULL REFERENCES profiles(id),"
    " achievement TEXT NOT NULL,"
    " progress REAL NOT NULL,"
    " unlocked_at TEXT,"
    " PRIMARY KEY (profile, achievement)) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

// What each table must answer to be ours: preparing these fails on a file of another layout.
constexpr const char* kLayoutChecks[] = {
    "SELECT id, name, signed_in_before, last_sign_in FROM profiles LIMIT 0",
    "SELECT profile, leaderboard, score, reported_at FROM scores LIMIT 0",
    "SELECT profile, achievement, progress, unlocked_at FROM achievements LIMIT 0",
};

// An SQL expression spliced into statement text, not a bound value. It gives UTC to the second in
// a form whose text order is time order, which unlocked_achievements sorts by.
constexpr const char* kNow = "strftime('%Y-%m-%dT%H:%M:%SZ', 'now')";

// sqlite3_close refuses while a statement is still open, so statements must be finalized before
// their connection goes.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Picks what open_file does: Damaged lets the file be moved aside, while Newer and Unusable leave
// it where it is and send the run to memory.
enum class Fault { None, Damaged, Newer, Unusable };

// A failed result carries no connection: fail() closes it, so db is usable only when fault is
// None.
struct Opened {
  DbHandle db;
  Fault fault = Fault::None;
  std::string why;
};

// Extended codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT. Everything else, such as a locked file or a full disk, says nothing against the
// contents, so it must not lead to the file being moved.
Fault fault_of(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return Fault::Damaged;
    default: return Fault::Unusable;
  }
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// sqlite3_errmsg describes the latest call on the connection, so ask before making another.
// Without a connection only the general text for the code is available.
std::string message_of(sqlite3* db, int code) {
  std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  if ((code & 0xff) == SQLITE_IOERR && db) {
    if (const int e = sqlite3_system_errno(db); e != 0) why += " (" + std::string(std::strerror(e)) + ")";
  }
  return why;
}

// The layout version from the file's header (big-endian at byte 60), read before SQLite opens it,
// so a newer game's store is refused without a journal appearing beside it.
std::optional<int> header_version(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[100] = {};
  // A missing, empty or shorter file has no version here and goes on to the normal open.
  if (!in.read(header, sizeof header)) return std::nullopt;
  // The length is given because the 16-byte signature ends in a zero byte, which a plain literal
  // conversion would drop.
  if (std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16)) return std::nullopt;
  std::uint32_t version = 0;
  // Bytes 00 00 00 02 give 2. The unsigned cast keeps a byte of 0x80 or more from being
  // sign-extended over the higher bits.
  for (int i = 60; i < 64; ++i) version = version << 8 | static_cast<unsigned char>(header[i]);
  return static_cast<int>(static_cast<std::int32_t>(version));
}

// First column of the first row, as text.
bool query_text(sqlite3* db, const char* sql, std::string& out, int& code) {
  sqlite3_stmt* raw = nullptr;
  code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement s(raw);
  if (code != SQLITE_OK) return false;
  code = sqlite3_step(s.get());
  if (code == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    out = text ? text : "";
    code = SQLITE_OK;
    return true;
  }
  // No row at all counts as success with empty text; only an SQLite error returns false, with the
  // error left in `code`.
  if (code == SQLITE_DONE) {
    out.clear();
    code = SQLITE_OK;
    return true;
  }
  return false;
}

// Takes `o` by value, so the connection lives on until the reset here. Callers build `why` from
// the raw pointer in the same call, which works whichever argument is evaluated first.
Opened fail(Opened o, Fault fault, std::string why) {
  o.fault = fault;
  o.why = std::move(why);
  o.db.reset();
  return o;
}

Opened try_open(const fs::path& file) {
  Opened o;
  if (auto version = header_version(file); version && *version > kLayoutVersion) {
    return fail(std::move(o), Fault::Newer,
                "written by a newer version of the game (layout version " + std::to_string(*version) +
                    "; this version reads up to " + std::to_string(kLayoutVersion) + ")");
  }
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands back a connection even when opening fails; owning it before the check
  // gets it closed on that path too.
  o.db.reset(raw);
  if (code != SQLITE_OK) return fail(std::move(o), fault_of(code), "opening: " + message_of(raw, code));
  sqlite3* db = o.db.get();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 5000);
  // Until the file has passed every check, closing it must not fold a journal into it: a file
  // set aside is set aside exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::string verdict;
  int step = SQLITE_OK;
  // Opening reads nothing yet, so this is where a file that is not SQLite is first noticed, as an
  // error code rather than a verdict.
  if (!query_text(db, "PRAGMA quick_check", verdict, step)) {
    return fail(std::move(o), fault_of(step), "integrity check: " + message_of(db, step));
  }
  if (verdict != "ok") {
    for (char& c : verdict) c = c == '\n' ? ' ' : c;
    return fail(std::move(o), Fault::Damaged, "integrity check: " + verdict);
  }
  std::string version_text;
  if (!query_text(db, "PRAGMA user_version", version_text, step)) return fail(std::move(o), fault_of(step), message_of(db, step));
  const int version = std::atoi(version_text.c_str());
  // Asked again because a version still waiting in a write-ahead journal does not show in the
  // header bytes read earlier.
  if (version > kLayoutVersion) {
    return fail(std::move(o), Fault::Newer, "written by a newer version of the game (layout version " + version_text + ")");
  }
  std::string tables;
  if (!query_text(db, "SELECT count(*) FROM sqlite_schema", tables, step)) return fail(std::move(o), fault_of(step), message_of(db, step));
  // A brand-new file also reports version 0, so the schema count tells the cases apart: 0 entries
  // means create the tables, any other count means the file belongs to something else.
  if (version == 0) {
    if (tables != "0") return fail(std::move(o), Fault::Damaged, "not a game-services store of this game (other tables, no layout version)");
    char* error = nullptr;
    if (sqlite3_exec(db, kCreate, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      return fail(std::move(o), Fault::Unusable, "creating its tables: " + why);
    }
  }
  for (const char* check : kLayoutChecks) {
    sqlite3_stmt* s = nullptr;
    const int c = sqlite3_prepare_v2(db, check, -1, &s, nullptr);
    sqlite3_finalize(s);
    if (c != SQLITE_OK) return fail(std::move(o), Fault::Damaged, "not a game-services store of this game (" + message_of(db, c) + ")");
  }
  // Switching to WAL writes to the file, so it waits until the checks have passed.
  sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  // The file is accepted, so closing may fold the journal in again.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return o;
}

}  // namespace

struct GameServicesStore::Db {
  DbHandle handle;
  sqlite3* get() const { return handle.get(); }
};

GameServicesStore::GameServicesStore(const fs::path& file) {
  if (file.empty()) {
    open_memory();
  } else {
    open_file(file);
  }
}

// Defined here because Db is incomplete in the header, and unique_ptr needs the full type to
// delete it.
GameServicesStore::~GameServicesStore() = default;

// Also the fallback of open_file, so it clears file_ but leaves problem_ alone: the reason set
// just before must survive.
void GameServicesStore::open_memory() {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_ = std::make_unique<Db>(Db{DbHandle(raw)});
  file_.clear();
  if (raw) sqlite3_exec(raw, kCreate, nullptr, nullptr, nullptr);
}

void GameServicesStore::open_file(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  // A directory at that path stops here; a missing file passes and is created by try_open.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    problem_ = "game services store " + quoted(file) + " is not a file; left as it is, and this run's scores and "
               "achievements are kept in memory only";
    log::error(*problem_);
    return open_memory();
  }
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
  Opened o = try_open(file);
  if (o.fault == Fault::Damaged) {
    // try_open has already closed its connection to the file by now, so nothing here holds it
    // during the move.
    fs::path moved = move_aside_damaged(file, std::chrono::system_clock::now(), error);
    if (error) {
      problem_ = "game services store " + quoted(file) + " cannot be used (" + o.why + ") and could not be moved aside (" +
                 error.message() + "); left as it is, and this run's scores and achievements are kept in memory only";
      log::error(*problem_);
      return open_memory();
    }
    Opened fresh = try_open(file);
    // Any fault the second time, even Damaged, ends in memory, so the move is tried once at most.
    if (fresh.fault != Fault::None) {
      problem_ = "game services store " + quoted(file) + " was damaged (" + o.why + "); moved it to " + quoted(moved) +
                 " but cannot start a fresh one (" + fresh.why + "); this run's scores and achievements are kept in memory only";
      log::error(*problem_);
      return open_memory();
    }
    problem_ = "game services store " + quoted(file) + " was damaged (" + o.why + "); moved it to " + quoted(moved) +
               " and started a fresh one (the game reports its best times and achievements again)";
    log::warning(*problem_);
    o = std::move(fresh);
  } else if (o.fault != Fault::None) {
    problem_ = "game services store " + quoted(file) + ": " + o.why + "; left as it is, and this run's scores and "
               "achievements are kept in memory only";
    log::error(*problem_);
    return open_memory();
  }
  db_ = std::make_unique<Db>(Db{std::move(o.db)});
  file_ = file;
  // SQLite falls back to a read-only connection when a file is write-protected. The store stays on
  // the file, so reads work and later writes end in write_failed.
  if (sqlite3_db_readonly(db_->get(), "main") == 1) {
    problem_ = "game services store " + quoted(file) + " is read-only: what it holds is shown, but no new score or "
               "achievement is kept";
    log::warning(*problem_);
  }
}

// Call it right after the failed step, while the connection still holds that error. The same
// failure repeated is logged once, and a later success does not clear problem_.
void GameServicesStore::write_failed(const std::string& doing, int code) {
  const std::string why = "game services store " + (file_.empty() ? std::string("(memory)") : quoted(file_)) + ": " +
                          doing + " failed: " + message_of(db_->get(), code);
  if (problem_ != why) log::error(why);
  problem_ = why;
}

namespace {

// A statement with its parameters bound in order: integers, doubles and texts.
class Query {
public:
  // A failed prepare is kept in code_; bind and step then do nothing but pass it on, so callers
  // check once, after step().
  Query(sqlite3* db, const std::string& sql) : db_(db) {
    sqlite3_stmt* raw = nullptr;
    code_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    s_.reset(raw);
  }
  Query& bind(std::int64_t v) {
    // SQLite numbers parameters from 1, hence the increment first: the first bind fills ?1.
    if (ok()) code_ = sqlite3_bind_int64(s_.get(), ++index_, v);
    return *this;
  }
  Query& bind(double v) {
    if (ok()) code_ = sqlite3_bind_double(s_.get(), ++index_, v);
    return *this;
  }
  Query& bind(const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be bound.
    if (ok()) code_ = sqlite3_bind_text(s_.get(), ++index_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW or SQLITE_DONE on success.
  int step() {
    if (!ok()) return code_;
    code_ = sqlite3_step(s_.get());
    return code_;
  }
  // SQLITE_ROW counts as ok so that a loop can step again.
  bool ok() const { return code_ == SQLITE_OK || code_ == SQLITE_ROW || code_ == SQLITE_DONE; }
  int code() const { return code_; }
  // Columns hold values only while the last step() returned SQLITE_ROW.
  std::int64_t integer(int column) const { return sqlite3_column_int64(s_.get(), column); }
  bool null(int column) const { return sqlite3_column_type(s_.get(), column) == SQLITE_NULL; }
  std::string text(int column) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_.get(), column));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s_.get(), column))) : std::string();
  }
  // Counts for the connection, not this statement, so read it before another write runs.
  int changes() const { return sqlite3_changes(db_); }

private:
  sqlite3* db_;
  Statement s_;
  int code_ = SQLITE_OK;
  int index_ = 0;
};

}  // namespace

// Inserting first and then looking up serves new and known names alike, and on a read-only store a
// known name is still found. Returns 0 on failure; SQLite numbers these rows from 1.
std::int64_t GameServicesStore::profile(const std::string& name) {
  Query insert(db_->get(), "INSERT INTO profiles (name) VALUES (?1) ON CONFLICT (name) DO NOTHING");
  if (insert.bind(name).step() != SQLITE_DONE) write_failed("making the profile", insert.code());
  Query find(db_->get(), "SELECT id FROM profiles WHERE name = ?1");
  if (find.bind(name).step() == SQLITE_ROW) return find.integer(0);
  write_failed("finding the profile", find.code());
  return 0;
}

// An unknown profile or a failed query reads as false.
bool GameServicesStore::signed_in_before(std::int64_t profile) {
  Query q(db_->get(), "SELECT signed_in_before FROM profiles WHERE id = ?1");
  return q.bind(profile).step() == SQLITE_ROW && q.integer(0) != 0;
}

void GameServicesStore::mark_signed_in(std::int64_t profile) {
  Query q(db_->get(), std::string("UPDATE profiles SET signed_in_before = 1, last_sign_in = ") + kNow + " WHERE id = ?1");
  if (q.bind(profile).step() != SQLITE_DONE) write_failed("recording the sign-in", q.code());
}

bool GameServicesStore::record_score(std::int64_t profile, const std::string& leaderboard, std::int64_t score,
                                     bool smaller_is_better) {
  // One statement inserts or improves. With smaller better and 95000 stored, 90000 replaces it and
  // changes() is 1; 95000 or 100000 fails the WHERE, changes() is 0, and the old time of report
  // stays.
  Query q(db_->get(), std::string("INSERT INTO scores (profile, leaderboard, score, reported_at) VALUES (?1, ?2, ?3, ") + kNow +
                          ") ON CONFLICT (profile, leaderboard) DO UPDATE SET score = excluded.score, reported_at = "
                          "excluded.reported_at WHERE (?4 = 1 AND excluded.score < scores.score) OR "
                          "(?4 = 0 AND excluded.score > scores.score)");
  // The explicit std::int64_t matters: a plain int would be ambiguous between the integer and
  // double overloads of bind.
  if (q.bind(profile).bind(leaderboard).bind(score).bind(std::int64_t{smaller_is_better ? 1 : 0}).step() != SQLITE_DONE) {
    write_failed("keeping a score", q.code());
    return false;
  }
  return q.changes() > 0;
}

// A failed query looks the same as having no score.
std::optional<std::int64_t> GameServicesStore::best(std::int64_t profile, const std::string& leaderboard) {
  Query q(db_->get(), "SELECT score FROM scores WHERE profile = ?1 AND leaderboard = ?2");
  if (q.bind(profile).bind(leaderboard).step() == SQLITE_ROW) return q.integer(0);
  return std::nullopt;
}

bool GameServicesStore::record_progress(std::int64_t profile, const std::string& achievement, double percent) {
  // clamp would let NaN through, and SQLite stores NaN as NULL, which the progress column forbids.
  if (std::isnan(percent)) return false;
  percent = std::clamp(percent, 0.0, 100.0);
  // Read before the write, since afterwards a fresh unlock and an old one look alike.
  const bool was_unlocked = unlocked(profile, achievement);
  // With 40 stored, a report of 30 changes nothing, and 140, clamped to 100, sets unlocked_at and
  // returns true. A second 100 is not greater, so the first unlock time stays and the result is
  // false. Below 100 the CASE yields NULL, which means locked.
  Query q(db_->get(), std::string("INSERT INTO achievements (profile, achievement, progress, unlocked_at) VALUES (?1, ?2, ?3, "
                                  "CASE WHEN ?3 >= 100 THEN ") +
                          kNow + " END) ON CONFLICT (profile, achievement) DO UPDATE SET progress = excluded.progress, "
                                 "unlocked_at = coalesce(achievements.unlocked_at, excluded.unlocked_at) "
                                 "WHERE excluded.progress > achievements.progress");
  if (q.bind(profile).bind(achievement).bind(percent).step() != SQLITE_DONE) {
    write_failed("keeping an achievement", q.code());
    return false;
  }
  return !was_unlocked && percent >= 100;
}

bool GameServicesStore::unlocked(std::int64_t profile, const std::string& achievement) {
  Query q(db_->get(), "SELECT unlocked_at FROM achievements WHERE profile = ?1 AND achievement = ?2");
  return q.bind(profile).bind(achievement).step() == SQLITE_ROW && !q.null(0);
}

// Oldest unlock first; those within the same second are ordered by id. An error ends the loop like
// the last row does, leaving what was read so far.
std::vector<std::string> GameServicesStore::unlocked_achievements(std::int64_t profile) {
  std::vector<std::string> out;
  Query q(db_->get(), "SELECT achievement FROM achievements WHERE profile = ?1 AND unlocked_at IS NOT NULL "
                      "ORDER BY unlocked_at, achievement");
  q.bind(profile);
  while (q.step() == SQLITE_ROW) out.push_back(q.text(0));
  return out;
}

}  // namespace hm
