// The store as the hedra-maze binary uses it: exit codes of `prefs`, the game's lock on its
// store, and what happens when the file cannot take a write (read-only, disk full, locked).
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store_lock.hpp"
#include "prefs/temp_dir.hpp"
#include "support/run_binary.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

using Outcome = testing::BinaryOutcome;

// Runs the binary with stderr apart; `prefix` goes before it (ulimit, a user switch). The
// sanitizer options of the test run reach it as they are, leak checking included, so a report
// in the tool fails the test that ran it.
Outcome run(const std::string& arguments, const std::string& prefix = "") {
  return testing::run_binary(arguments, prefix, testing::Stderr::Apart);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The last line of `out` that is a JSON object (the state dump).
nlohmann::json last_json(const std::string& out) {
  nlohmann::json found;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end == std::string::npos ? end : end - start);
    if (!line.empty() && line.front() == '{') found = nlohmann::json::parse(line, nullptr, false);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return found;
}

class PrefsToolTest : public ::testing::Test {
protected:
  void SetUp() override {
    log::set_quiet(true);
    log::clear();
    fs::permissions(dir.path(), fs::perms(0755));  // another user may look in
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir.path(), fs::perms(0755), ignored);
  }

  std::string store() const { return "--store '" + path.string() + "'"; }
  Outcome prefs(const std::string& command, const std::string& prefix = "") {
    return run(store() + " prefs " + command, prefix);
  }

  testing::TempDir dir;
  fs::path path = dir / "preferences.sqlite";
};

using testing::as_unprivileged;

TEST_F(PrefsToolTest, ReadingCommandsReportABadFileAndLeaveItWhereItIs) {
  write_file(path, "SaveTotalScore=1200\n");
  for (const char* command : {"list", "get SaveTotalScore"}) {
    const Outcome outcome = prefs(command);
    EXPECT_EQ(outcome.exit_code, 3) << command;
    EXPECT_TRUE(contains(outcome.err, path.string())) << outcome.err;
    EXPECT_EQ(outcome.out, "") << command;
    EXPECT_EQ(read_file(path), "SaveTotalScore=1200\n");
  }
  const Outcome set = prefs("set SaveTotalScore int 5");
  EXPECT_EQ(set.exit_code, 0) << set.err;
  EXPECT_TRUE(contains(set.err, ".damaged-")) << set.err;
  EXPECT_EQ(prefs("get SaveTotalScore").out, "5\n");
}

TEST_F(PrefsToolTest, StoreOfANewerVersionStopsToolAndGame) {
  {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t (x); PRAGMA user_version=7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string original = read_file(path);
  const Outcome outcomes[] = {prefs("list"), prefs("set SaveTotalScore int 5"), prefs("reset"),
                              run(store() + " --headless --frames 1")};
  for (const auto& outcome : outcomes) {
    EXPECT_EQ(outcome.exit_code, 3) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "newer version")) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "layout version 7")) << outcome.err;
  }
  EXPECT_TRUE(read_file(path) == original);
}

TEST_F(PrefsToolTest, PathThatIsAFolderIsAnErrorForToolAndGame) {
  fs::create_directory(path);
  for (const auto& outcome : {prefs("list"), prefs("set A int 1"), run(store() + " --headless --frames 1")}) {
    EXPECT_EQ(outcome.exit_code, 3) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, path.string() + "' is a folder")) << outcome.err;
  }
  EXPECT_TRUE(fs::is_empty(path));
  EXPECT_FALSE(fs::exists(path.string() + ".lock"));  // the game leaves no lock beside it
}

// A second game on the same store would overwrite the first one's results: it refuses to run.
// The prefs tool takes no lock and still works beside the game.
TEST_F(PrefsToolTest, SecondGameOnAStoreIsRefusedWhileThePrefsToolWorks) {
  ASSERT_EQ(prefs("set SaveTotalScore int 100").exit_code, 0);
  {
    const StoreLock running_game(path);
    ASSERT_TRUE(running_game.held());
    const Outcome second = run(store() + " --headless --frames 1");
    EXPECT_EQ(second.exit_code, 3);
    EXPECT_TRUE(contains(second.err, "in use by another running game")) << second.err;
    EXPECT_TRUE(contains(second.err, path.string())) << second.err;
    EXPECT_EQ(prefs("set SaveTotalScore int 150").exit_code, 0);
    EXPECT_EQ(prefs("get SaveTotalScore").out, "150\n");
  }
  EXPECT_EQ(run(store() + " --headless --frames 1").exit_code, 0);
}

TEST(StoreLockTest, OneHolderAtATimeAndALinkSharesItsTargetsLock) {
  testing::TempDir dir;
  const fs::path store = dir / "sub" / "preferences.sqlite";
  fs::create_directories(dir / "sub");
  fs::create_symlink(store, dir / "link.sqlite");
  {
    const StoreLock first(store);
    ASSERT_TRUE(first.held()) << first.note();
    EXPECT_EQ(first.lock_path(), fs::path(store.string() + ".lock"));
    const StoreLock second(store);
    EXPECT_FALSE(second.held());
    const StoreLock through_link(dir / "link.sqlite");
    EXPECT_FALSE(through_link.held());
    EXPECT_TRUE(contains(through_link.conflict(), "link.sqlite")) << through_link.conflict();
  }
  EXPECT_TRUE(StoreLock(store).held());
}

// Every way a write can fail ends in exit 4 with the reason, and the file keeps what it had.
TEST_F(PrefsToolTest, WriteThatCannotBeSavedExitsFourWithTheReason) {
  struct Case {
    const char* name;
    void (*arrange)(const fs::path& path);
    std::string prefix;
    const char* command;
    const char* reason;
  };
  const std::string big(100000, 'x');  // one argument may be at most 128 KiB
  const Case cases[] = {
      {"file read-only", [](const fs::path& p) { fs::permissions(p, fs::perms(0444)); },
       as_unprivileged(), "set SaveTotalScore int 1", "read-only (cannot write the file"},
      {"folder read-only",
       [](const fs::path& p) {
         fs::permissions(p, fs::perms(0666));
         fs::permissions(p.parent_path(), fs::perms(0555));
       },
       as_unprivileged(), "delete SaveTotalScore", "cannot write its folder"},
      // A file size limit fails the write as a full disk would (the signal it would also send
      // is ignored, as a full disk sends none).
      {"disk full", [](const fs::path&) {}, "trap '' XFSZ; ulimit -f 64;", nullptr, "disk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(dir.path(), fs::perms(0755));
    fs::remove_all(dir / "preferences.sqlite");
    ASSERT_EQ(prefs("set SaveTotalScore int 1200").exit_code, 0);
    if (geteuid() == 0) fs::permissions(path, fs::perms(0644));
    c.arrange(path);
    const std::string command = c.command ? c.command : "set Big string " + big;
    const Outcome outcome = prefs(command, c.prefix);
    EXPECT_EQ(outcome.exit_code, 4) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "not saved")) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, c.reason)) << outcome.err;
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(path, fs::perms(0644));
    EXPECT_EQ(prefs("list").out, "SaveTotalScore\tint\t1200\n");
  }
}

// A damaged store that cannot be set aside (read-only) is not moved: what can be read is shown,
// and nothing is saved.
TEST_F(PrefsToolTest, DamagedStoreThatIsReadOnlyStaysAndNothingIsSaved) {
  write_file(path, "SaveTotalScore=1200\n");
  fs::permissions(path, fs::perms(0444));
  const Outcome outcome = prefs("set SaveTotalScore int 5", as_unprivileged());
  EXPECT_EQ(outcome.exit_code, 4) << outcome.err;
  EXPECT_TRUE(contains(outcome.err, "damaged and read-only")) << outcome.err;
  EXPECT_EQ(read_file(path), "SaveTotalScore=1200\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Held past the busy timeout by another writer: the tool waits for it, then fails saying so.
TEST_F(PrefsToolTest, StoreLockedByAnotherWriterPastTheTimeoutIsReported) {
  ASSERT_EQ(prefs("set SaveTotalScore int 1200").exit_code, 0);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const Outcome outcome = prefs("set SaveTotalScore int 5");
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(outcome.exit_code, 4);
  EXPECT_TRUE(contains(outcome.err, "database is locked")) << outcome.err;
  EXPECT_EQ(prefs("get SaveTotalScore").out, "1200\n");
}

// A read-only store still shows the saved progress in the game, which says on screen that
// nothing new will be saved.
TEST_F(PrefsToolTest, GameOnAReadOnlyStoreShowsItsProgressAndSaysNothingIsSaved) {
  ASSERT_EQ(prefs("set SaveTotalScore int 1200").exit_code, 0);
  fs::permissions(path, fs::perms(0444));
  const std::string original = read_file(path);
  // The other user reads a copy of the data beside the store: the build tree may sit in a folder
  // only its owner can enter.
  fs::copy(HM_DATA_DIR, dir / "data", fs::copy_options::recursive);
  const Outcome game = run(store() + " --data '" + (dir / "data").string() + "' --headless --frames 3 --level 1 --dump-state",
                           as_unprivileged());
  if (game.exit_code == 126 || game.exit_code == 127) GTEST_SKIP() << "another user cannot run the binary here: " << game.err;

  EXPECT_EQ(game.exit_code, 0) << game.err;
  const nlohmann::json dump = last_json(game.out);
  EXPECT_EQ(dump["prefs"]["SaveTotalScore"], 1200) << game.out;
  const std::string notice = dump["labels"]["Canvas/SaveProblemPanel/SaveProblemText"].get<std::string>();
  EXPECT_TRUE(contains(notice, "Progress cannot be saved: the store is read-only")) << notice;
  EXPECT_TRUE(contains(game.err, "nothing new will be saved")) << game.err;
  // The folder is not the player's either, so no lock file could be made, and the log says why.
  EXPECT_TRUE(contains(game.err, ".lock' (Permission denied)")) << game.err;
  EXPECT_TRUE(read_file(path) == original);
}

// A disk that is already full when the game starts has no room for the store's shared-memory
// file: the saved progress is still read and shown, and the game and the tool say nothing new
// is saved instead of refusing the store. A file size limit stands in for the full disk.
TEST_F(PrefsToolTest, StoreOnADiskFullFromTheStartIsShownAndNothingIsSaved) {
  ASSERT_EQ(prefs("set SaveTotalScore int 1200").exit_code, 0);
  const std::string original = read_file(path);
  const std::string full_disk = "trap '' XFSZ; ulimit -f 4;";

  const Outcome list = prefs("list", full_disk);
  EXPECT_EQ(list.exit_code, 0) << list.err;
  EXPECT_EQ(list.out, "SaveTotalScore\tint\t1200\n");

  const Outcome set = prefs("set SaveTotalScore int 5", full_disk);
  EXPECT_EQ(set.exit_code, 4) << set.err;
  EXPECT_TRUE(contains(set.err, "not saved: the store cannot be written")) << set.err;
  EXPECT_TRUE(contains(set.err, "File too large")) << set.err;

  const Outcome game = run(store() + " --headless --frames 3 --level 1 --dump-state", full_disk);
  EXPECT_EQ(game.exit_code, 0) << game.err;
  const nlohmann::json dump = last_json(game.out);
  EXPECT_EQ(dump["prefs"]["SaveTotalScore"], 1200) << game.out;
  const std::string notice = dump["labels"]["Canvas/SaveProblemPanel/SaveProblemText"].get<std::string>();
  EXPECT_TRUE(contains(notice, "Progress cannot be saved: the store cannot be written")) << notice;
  EXPECT_TRUE(contains(game.err, "nothing new will be saved")) << game.err;

  EXPECT_TRUE(read_file(path) == original);
  EXPECT_EQ(prefs("get SaveTotalScore").out, "1200\n");
}

}  // namespace
}  // namespace hm
