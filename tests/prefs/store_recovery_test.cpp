// What open_store() does with a file it cannot use: move a damaged one aside and start afresh,
// leave anything else alone and run from memory. Nothing is ever deleted or overwritten.
#include <algorithm>
#include <ctime>
#include <regex>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/prefs/damaged_file.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "prefs/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

void make_database(const fs::path& path, const std::vector<std::string>& statements) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  for (const auto& sql : statements) {
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  sqlite3_close(db);
}

std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& item : fs::directory_iterator(dir)) out.push_back(item.path());
  std::sort(out.begin(), out.end());
  return out;
}

class OpenStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    log::set_quiet(true);
    log::clear();
  }

  testing::TempDir dir;
  fs::path path = dir / "preferences.sqlite";
};

struct Damage {
  const char* name;
  void (*make)(const fs::path&);
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// One of our own stores, closed cleanly, whose table page was then overwritten.
void damage_a_page(const fs::path& path) {
  {
    Preferences prefs(std::make_unique<SqliteStore>(path));
    for (int i = 0; i < 50; ++i) prefs.set_int("key " + std::to_string(i), i);
  }
  std::string bytes = read_file(path);
  ASSERT_GE(bytes.size(), 8192u);  // page 1 holds the schema, page 2 the table
  std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\x5A');
  write_file(path, bytes);
}

const Damage kDamages[] = {
    {"text", [](const fs::path& p) { write_file(p, "SaveTotalScore=1200\nMute=Muting\n"); }},
    {"random bytes",
     [](const fs::path& p) {
       std::string bytes(8192, '\0');
       for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
       write_file(p, bytes);
     }},
    {"sqlite header then garbage",
     [](const fs::path& p) {
       write_file(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\xAB'));
     }},
    {"another program's database",
     [](const fs::path& p) { make_database(p, {"CREATE TABLE scores (name TEXT, points INT)"}); }},
    {"prefs table of another shape",
     [](const fs::path& p) { make_database(p, {"CREATE TABLE prefs (key TEXT, value)"}); }},
    {"prefs table without a primary key",
     [](const fs::path& p) {
       make_database(p, {"CREATE TABLE prefs (key TEXT, type TEXT, value)", "PRAGMA user_version=1"});
     }},
    {"our store with a damaged page", damage_a_page},
    {"newer layout",
     [](const fs::path& p) {
       make_database(p, {"CREATE TABLE prefs (key TEXT PRIMARY KEY, type TEXT, value)",
                         "PRAGMA user_version=2"});
     }},
};

class DamagedStoreTest : public OpenStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithItsBytesAndAFreshStoreTakesOver) {
  GetParam().make(path);
  const std::string original = read_file(path);

  Preferences prefs(open_store(path));
  prefs.set_int("SaveTotalScore", 5);

  std::vector<fs::path> moved_files;
  for (const auto& file : files_in(dir.path())) {
    if (file.filename().string().find(".damaged-") != std::string::npos) moved_files.push_back(file);
  }
  ASSERT_EQ(moved_files.size(), 1u);
  const fs::path moved = moved_files[0];
  EXPECT_TRUE(std::regex_match(moved.filename().string(),
                               std::regex(R"(preferences\.sqlite\.damaged-\d{8}-\d{6})")))
      << moved;
  EXPECT_EQ(read_file(moved), original);

  ASSERT_EQ(log::lines().size(), 1u);
  EXPECT_EQ(log::lines()[0].level, log::Level::Warning);
  EXPECT_TRUE(log::contains(path.string()));
  EXPECT_TRUE(log::contains(moved.string()));

  EXPECT_EQ(Preferences(std::make_unique<SqliteStore>(path)).get_int("SaveTotalScore"), 5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest, ::testing::ValuesIn(kDamages),
                         [](const auto& kind) {
                           std::string name = kind.param.name;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_F(OpenStoreTest, EmptyFileBecomesTheStoreWithoutBeingMoved) {
  write_file(path, "");
  Preferences prefs(open_store(path));
  prefs.set_string("Mute", "Muting");

  EXPECT_TRUE(log::lines().empty());
  EXPECT_EQ(Preferences(std::make_unique<SqliteStore>(path)).get_string("Mute"), "Muting");
}

TEST_F(OpenStoreTest, CreatesMissingFolders) {
  const fs::path nested = dir / "a" / "b" / "preferences.sqlite";
  auto backend = open_store(nested);
  EXPECT_NE(dynamic_cast<SqliteStore*>(backend.get()), nullptr);
  EXPECT_TRUE(fs::exists(nested));
  EXPECT_TRUE(log::lines().empty());
}

// A path that cannot hold a store is not damage: it is left as it is, the game runs from memory
// and says so once.
TEST_F(OpenStoreTest, UnusablePathFallsBackToMemoryAndTouchesNothing) {
  struct Case {
    const char* name;
    fs::path store;
  };
  fs::create_directory(dir / "a folder");
  write_file(dir / "a file", "keep me");
  const Case cases[] = {{"path is a folder", dir / "a folder"},
                        {"parent is a file", dir / "a file" / "preferences.sqlite"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log::clear();
    Preferences prefs(open_store(c.store));
    prefs.set_int("TimesLaunched", 1);

    EXPECT_EQ(prefs.get_int("TimesLaunched"), 1);
    ASSERT_EQ(log::lines().size(), 1u);
    EXPECT_EQ(log::lines()[0].level, log::Level::Error);
    EXPECT_TRUE(log::contains(c.store.string()));
  }
  EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{dir / "a file", dir / "a folder"}));
  EXPECT_TRUE(fs::is_empty(dir / "a folder"));
  EXPECT_EQ(read_file(dir / "a file"), "keep me");
}

std::chrono::system_clock::time_point local_time(int year, int month, int day, int hour, int minute,
                                                 int second) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

TEST(DamagedStoreFileTest, NameCarriesLocalTimeAndACounterAfterTheFirst) {
  const auto when = local_time(2024, 3, 5, 7, 8, 9);
  EXPECT_EQ(damaged_name("/d/preferences.sqlite", when, 1),
            fs::path("/d/preferences.sqlite.damaged-20240305-070809"));
  EXPECT_EQ(damaged_name("/d/preferences.sqlite", when, 3),
            fs::path("/d/preferences.sqlite.damaged-20240305-070809-3"));
}

TEST(DamagedStoreFileTest, SecondMoveInTheSameSecondNeverReplacesTheFirst) {
  testing::TempDir dir;
  const fs::path file = dir / "preferences.sqlite";
  const auto when = local_time(2024, 3, 5, 7, 8, 9);
  std::error_code error;

  write_file(file, "first");
  const fs::path first = move_aside_damaged(file, when, error);
  ASSERT_FALSE(error) << error.message();
  write_file(file, "second");
  const fs::path second = move_aside_damaged(file, when, error);
  ASSERT_FALSE(error) << error.message();

  EXPECT_EQ(first, damaged_name(file, when, 1));
  EXPECT_EQ(second, damaged_name(file, when, 2));
  EXPECT_EQ(read_file(first), "first");
  EXPECT_EQ(read_file(second), "second");
  EXPECT_FALSE(fs::exists(file));
}

// A journal left beside the damaged file belongs to it; a fresh store must not replay it.
TEST(DamagedStoreFileTest, JournalFilesMoveAlongUnderTheNewName) {
  testing::TempDir dir;
  const fs::path file = dir / "preferences.sqlite";
  write_file(file, "main");
  write_file(dir / "preferences.sqlite-wal", "wal");
  write_file(dir / "preferences.sqlite-shm", "shm");
  std::error_code error;

  const fs::path moved = move_aside_damaged(file, std::chrono::system_clock::now(), error);

  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(read_file(moved), "main");
  EXPECT_EQ(read_file(moved.string() + "-wal"), "wal");
  EXPECT_EQ(read_file(moved.string() + "-shm"), "shm");
  EXPECT_EQ(files_in(dir.path()).size(), 3u);
}

}  // namespace
}  // namespace hm
