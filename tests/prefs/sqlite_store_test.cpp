// The SQLite backend: what reaches the file, what comes back after a restart or a kill, and how
// it copes with rows and writes it cannot use.
#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <limits>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "prefs/temp_dir.hpp"

namespace hm {
namespace {

// A second, plain connection to the file, to look at or tamper with it behind the store's back.
class RawDb {
public:
  explicit RawDb(const std::filesystem::path& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void exec(const std::string& sql) {
    char* message = nullptr;
    const int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    ASSERT_EQ(code, SQLITE_OK) << sql << ": " << (message ? message : "");
  }

  // Every row of `sql`, columns joined by '|', rows by ';'.
  std::string rows(const std::string& sql) {
    std::string out;
    auto collect = [](void* target, int count, char** values, char**) {
      auto& text = *static_cast<std::string*>(target);
      if (!text.empty()) text += ';';
      for (int i = 0; i < count; ++i) {
        if (i > 0) text += '|';
        text += values[i] ? values[i] : "NULL";
      }
      return 0;
    };
    sqlite3_exec(db_, sql.c_str(), collect, &out, nullptr);
    return out;
  }

private:
  sqlite3* db_ = nullptr;
};

class SqliteStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    log::set_quiet(true);
    log::clear();
  }

  Preferences open() { return Preferences(std::make_unique<SqliteStore>(path)); }

  testing::TempDir dir;
  std::filesystem::path path = dir / "preferences.sqlite";
};

std::string describe(const std::vector<PrefEntry>& entries) {
  std::string out;
  for (const auto& entry : entries) {
    out += entry.key + "=" + std::string(type_name(type_of(entry.value))) + ":";
    if (const auto* real = std::get_if<float>(&entry.value)) {
      out += std::to_string(std::bit_cast<std::uint32_t>(*real));
    } else if (const auto* number = std::get_if<std::int32_t>(&entry.value)) {
      out += std::to_string(*number);
    } else {
      out += std::get<std::string>(entry.value);
    }
    out += '\n';
  }
  return out;
}

TEST_F(SqliteStoreTest, EverythingWrittenIsThereAfterReopen) {
  std::string before;
  {
    Preferences prefs = open();
    prefs.set_int("SaveTotalScore", 1234);
    prefs.set_int("min", std::numeric_limits<std::int32_t>::min());
    prefs.set_int("max", std::numeric_limits<std::int32_t>::max());
    prefs.set_float("0HScoreLevel0", 95.25f);
    prefs.set_float("tenth", 0.1f);
    prefs.set_float("negative zero", -0.0f);
    prefs.set_float("tiny", std::numeric_limits<float>::denorm_min());
    prefs.set_string("0HScoreStringLevel0", "1:35:25");
    prefs.set_string("'; DROP TABLE prefs; --", "it's \"fine\"");
    prefs.set_string(std::string("nul\0key", 7), std::string("nul\0value", 9));
    prefs.set_string("CongratsShowPanel", "");
    prefs.set_int(std::string_view(), 9);  // an empty key with no storage behind it
    prefs.set_string("Changes type", "text");
    prefs.set_int("Changes type", 5);
    prefs.set_string("Deleted", "gone");
    prefs.delete_key("Deleted");
    before = describe(prefs.entries());
  }
  EXPECT_EQ(before.find("Deleted"), std::string::npos);
  EXPECT_EQ(describe(open().entries()), before);
}

TEST_F(SqliteStoreTest, DeleteAllIsThereAfterReopen) {
  {
    Preferences prefs = open();
    prefs.set_int("a", 1);
    prefs.set_string("b", "2");
    prefs.delete_all();
    prefs.set_float("after reset", 2.0f);
  }
  const auto entries = open().entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].key, "after reset");
}

TEST_F(SqliteStoreTest, NanSurvivesReopen) {
  open().set_float("nan", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(open().get_float("nan")));
}

// The file is a format other versions read: each type in its own SQL storage class, WAL mode.
TEST_F(SqliteStoreTest, FileKeepsEachTypeInItsOwnStorageClass) {
  {
    Preferences prefs = open();
    prefs.set_int("i", 3);
    prefs.set_float("f", 3.0f);
    prefs.set_string("s", "3");
  }
  RawDb raw(path);
  EXPECT_EQ(raw.rows("SELECT key, type, typeof(value), value FROM prefs ORDER BY key"),
            "f|float|real|3.0;i|int|integer|3;s|string|text|3");
  EXPECT_EQ(raw.rows("PRAGMA journal_mode"), "wal");
}

// A write is on its way to disk when the call returns: a process killed right after it, with no
// chance to close the file, leaves the value for the next run.
TEST_F(SqliteStoreTest, WritesSurviveTheProcessBeingKilled) {
  open().set_string("Shield_Off", "ShOf");

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    Preferences prefs = open();
    prefs.set_int("SaveTotalScore", 500);
    prefs.set_float("0HScoreLevel2", 41.75f);
    prefs.set_string("Shield_On", "ShOn");
    prefs.delete_key("Shield_Off");
    raise(SIGKILL);
    _exit(3);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  // The store was never closed, so its writes are still only in the write-ahead log.
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.sqlite-wal"));

  Preferences prefs = open();
  EXPECT_EQ(prefs.get_int("SaveTotalScore"), 500);
  EXPECT_EQ(prefs.get_float("0HScoreLevel2"), 41.75f);
  EXPECT_EQ(prefs.get_string("Shield_On"), "ShOn");
  EXPECT_FALSE(prefs.has_key("Shield_Off"));
}

// Rows this game would never write (edited by hand, or by a buggy build) are skipped with one
// warning; they stay in the file and the rest of the store loads.
TEST_F(SqliteStoreTest, UnreadableRowsAreSkippedWithOneWarningAndKept) {
  open().set_int("SaveTotalScore", 10);
  {
    RawDb raw(path);
    raw.exec("INSERT INTO prefs VALUES ('int as text', 'int', 'abc')");
    raw.exec("INSERT INTO prefs VALUES ('int too big', 'int', 4294967296)");
    raw.exec("INSERT INTO prefs VALUES ('float as text', 'float', 'x')");
    raw.exec("INSERT INTO prefs VALUES ('float too big', 'float', 1e300)");
    raw.exec("INSERT INTO prefs VALUES ('string as int', 'string', 5)");
    raw.exec("INSERT INTO prefs VALUES ('string as blob', 'string', x'00ff')");
  }
  Preferences prefs = open();

  EXPECT_EQ(prefs.get_int("SaveTotalScore"), 10);
  EXPECT_EQ(prefs.entries().size(), 1u);
  ASSERT_EQ(log::lines().size(), 1u);
  EXPECT_EQ(log::lines()[0].level, log::Level::Warning);
  EXPECT_TRUE(log::contains("skipped 6"));
  EXPECT_TRUE(log::contains(path.string()));
  EXPECT_EQ(RawDb(path).rows("SELECT count(*) FROM prefs"), "7");
}

// When the file refuses writes, the run goes on from the cache, the failure is logged once and
// save_problem() says why.
TEST_F(SqliteStoreTest, FailedWritesAreLoggedOnceAndTheRunKeepsItsValues) {
  Preferences prefs = open();
  RawDb(path).exec("DROP TABLE prefs");

  prefs.set_int("SaveTotalScore", 70);
  prefs.set_string("Mute", "Muting");
  prefs.delete_key("Mute");

  EXPECT_EQ(prefs.get_int("SaveTotalScore"), 70);
  EXPECT_FALSE(prefs.has_key("Mute"));
  const auto errors = std::count_if(log::lines().begin(), log::lines().end(),
                                    [](const log::Line& line) { return line.level == log::Level::Error; });
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(log::contains(path.string()));
  EXPECT_TRUE(log::contains("progress cannot be saved"));
  ASSERT_TRUE(prefs.save_problem().has_value());
  EXPECT_NE(prefs.save_problem()->find("no such table"), std::string::npos) << *prefs.save_problem();
}

std::size_t errors_logged() {
  return static_cast<std::size_t>(std::count_if(
      log::lines().begin(), log::lines().end(),
      [](const log::Line& line) { return line.level == log::Level::Error; }));
}

// Another process committing for a second (longer than the old half-second timeout) only
// delays a write.
TEST_F(SqliteStoreTest, WriteWaitsOutAnotherWritersCommit) {
  Preferences prefs = open();
  RawDb other(path);
  other.exec("BEGIN IMMEDIATE");
  other.exec("INSERT INTO prefs VALUES ('Mute', 'string', 'Muting')");
  std::thread committer([&] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    other.exec("COMMIT");
  });
  prefs.set_int("SaveTotalScore", 40);
  committer.join();

  EXPECT_FALSE(prefs.save_problem().has_value()) << *prefs.save_problem();
  EXPECT_EQ(RawDb(path).rows("SELECT key, value FROM prefs ORDER BY key"),
            "Mute|Muting;SaveTotalScore|40");
  EXPECT_EQ(errors_logged(), 0u);
}

// Locked for longer than the timeout: the run keeps its values, save_problem() says why, the
// failure is logged once for all the keys, and the next write after the lock is gone saves every
// change that was waiting.
TEST_F(SqliteStoreTest, WritesThatFailForALockAreReportedOnceAndSavedWhenItIsGone) {
  StoreOptions options;
  options.busy_timeout = std::chrono::milliseconds(50);
  options.retry_pause = std::chrono::milliseconds(0);
  Preferences prefs(std::make_unique<SqliteStore>(path, options));
  prefs.set_int("SaveTotalScore", 10);
  prefs.set_string("Gone", "soon");
  {
    RawDb other(path);
    other.exec("BEGIN IMMEDIATE");
    prefs.set_int("SaveTotalScore", 20);
    prefs.set_float("0HScoreLevel0", 41.5f);
    prefs.delete_key("Gone");

    EXPECT_EQ(prefs.get_int("SaveTotalScore"), 20);
    EXPECT_FALSE(prefs.has_key("Gone"));
    ASSERT_TRUE(prefs.save_problem().has_value());
    EXPECT_EQ(*prefs.save_problem(), "database is locked");
    EXPECT_EQ(errors_logged(), 1u);
    EXPECT_TRUE(log::contains("progress cannot be saved"));
    other.exec("ROLLBACK");
  }
  EXPECT_EQ(RawDb(path).rows("SELECT value FROM prefs WHERE key = 'SaveTotalScore'"), "10");

  prefs.set_string("Mute", "Muting");

  EXPECT_FALSE(prefs.save_problem().has_value());
  EXPECT_EQ(describe(open().entries()), describe(prefs.entries()));
  EXPECT_EQ(errors_logged(), 1u);
}

// Changes that failed within the retry pause are not lost when the run ends: the game's last try
// saves them once the lock is gone, and names what it still could not save.
TEST_F(SqliteStoreTest, LastTryAtTheEndOfARunSavesWhatAFailedWriteLeftBehind) {
  StoreOptions options;
  options.busy_timeout = std::chrono::milliseconds(50);
  options.retry_pause = std::chrono::hours(1);
  {
    Preferences prefs(std::make_unique<SqliteStore>(path, options));
    prefs.set_int("SaveTotalScore", 10);
    RawDb other(path);
    other.exec("BEGIN IMMEDIATE");
    prefs.set_int("SaveTotalScore", 70);  // a level finished while another program holds the lock
    ASSERT_TRUE(prefs.save_problem().has_value());
    other.exec("ROLLBACK");
    prefs.save_unsaved();  // the run ends
    EXPECT_FALSE(prefs.save_problem().has_value());
  }
  EXPECT_EQ(RawDb(path).rows("SELECT value FROM prefs WHERE key = 'SaveTotalScore'"), "70");
  EXPECT_EQ(errors_logged(), 1u);

  log::clear();
  {
    Preferences prefs(std::make_unique<SqliteStore>(path, options));
    RawDb other(path);
    other.exec("BEGIN IMMEDIATE");
    prefs.set_int("SaveTotalScore", 90);
    prefs.set_string("Mute", "Muting");
    prefs.save_unsaved();  // the run ends while the lock is still held
    other.exec("ROLLBACK");
  }
  EXPECT_EQ(RawDb(path).rows("SELECT value FROM prefs WHERE key = 'SaveTotalScore'"), "70");
  EXPECT_TRUE(log::contains("2 change(s) of this run could not be saved (database is locked)"));
}

// What one connection commits, another's next read sees: no process keeps serving, or writing
// back, values from a copy older than the file.
TEST_F(SqliteStoreTest, ReadsSeeWhatAnotherConnectionCommitted) {
  Preferences game = open();
  Preferences tool = open();
  game.set_int("SaveTotalScore", 100);
  game.set_string("Mute", "Muting");

  tool.set_int("SaveTotalScore", tool.get_int("SaveTotalScore") + 1000);
  tool.delete_key("Mute");
  tool.set_string("Unlocked_Doogie", "UnDo");
  EXPECT_EQ(game.get_int("SaveTotalScore"), 1100);
  EXPECT_FALSE(game.has_key("Mute"));
  EXPECT_EQ(game.get_string("Unlocked_Doogie"), "UnDo");

  game.set_int("SaveTotalScore", game.get_int("SaveTotalScore") + 25);  // a level is finished
  EXPECT_EQ(tool.get_int("SaveTotalScore"), 1125);
  tool.delete_all();
  EXPECT_TRUE(game.entries().empty());
}

// Two processes adding to the hedra points turn about, each through its own open store, as a
// game finishing levels and the prefs tool would: no addition is lost.
TEST_F(SqliteStoreTest, TwoProcessesAddingToOneKeyLoseNothing) {
  Preferences game = open();
  game.set_int("SaveTotalScore", 0);
  int to_child[2], to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  constexpr int kRounds = 20;
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    Preferences other = open();
    char token = 0;
    for (int i = 0; i < kRounds; ++i) {
      if (read(to_child[0], &token, 1) != 1) _exit(2);
      other.set_int("SaveTotalScore", other.get_int("SaveTotalScore") + 1000);
      if (write(to_parent[1], &token, 1) != 1) _exit(2);
    }
    _exit(0);
  }
  char token = 'x';
  for (int i = 0; i < kRounds; ++i) {
    game.set_int("SaveTotalScore", game.get_int("SaveTotalScore") + 1);
    ASSERT_EQ(write(to_child[1], &token, 1), 1);
    ASSERT_EQ(read(to_parent[0], &token, 1), 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) close(fd);

  EXPECT_EQ(game.get_int("SaveTotalScore"), kRounds * 1001);
  EXPECT_EQ(open().get_int("SaveTotalScore"), kRounds * 1001);
}

}  // namespace
}  // namespace hm
