// What open_store() does with a file it cannot use: for writing, move a damaged or foreign one
// aside (salvaging what can be read) and start afresh; for reading, and for anything that is not
// damage (a newer store, a folder, a device), refuse and leave it alone. Nothing is ever deleted
// or overwritten.
#include <algorithm>
#include <ctime>
#include <regex>

#include <sqlite3.h>
#include <sys/stat.h>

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

bool ends_with(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The files in `dir` apart from the journal and shared-memory files any SQLite reader may add.
std::vector<fs::path> stores_in(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& file : files_in(dir)) {
    const std::string name = file.filename().string();
    if (!ends_with(name, "-wal") && !ends_with(name, "-shm")) out.push_back(file);
  }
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
    {"our layout without a version",
     [](const fs::path& p) {
       make_database(p, {"CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
                         " value) WITHOUT ROWID"});
     }},
};

class DamagedStoreTest : public OpenStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithItsBytesAndAFreshStoreTakesOver) {
  GetParam().make(path);
  const std::string original = read_file(path);

  Preferences prefs(open_store(path).backend);
  prefs.set_int("SaveTotalScore", 5);

  std::vector<fs::path> moved_files;
  for (const auto& file : stores_in(dir.path())) {
    if (file.filename().string().find(".damaged-") != std::string::npos) moved_files.push_back(file);
  }
  ASSERT_EQ(moved_files.size(), 1u);
  const fs::path moved = moved_files[0];
  EXPECT_TRUE(std::regex_match(moved.filename().string(),
                               std::regex(R"(preferences\.sqlite\.damaged-\d{8}-\d{6})")))
      << moved;
  EXPECT_TRUE(read_file(moved) == original) << "the moved file differs";

  ASSERT_EQ(log::lines().size(), 1u);
  EXPECT_EQ(log::lines()[0].level, log::Level::Warning);
  EXPECT_TRUE(log::contains(path.string()));
  EXPECT_TRUE(log::contains(moved.string()));

  EXPECT_EQ(Preferences(std::make_unique<SqliteStore>(path)).get_int("SaveTotalScore"), 5);
}

// list and get only look: the file stays where and as it is, and the error says what is wrong.
TEST_P(DamagedStoreTest, ReadingRefusesItAndMovesNothing) {
  GetParam().make(path);
  const std::string original = read_file(path);
  const auto before = stores_in(dir.path());

  OpenedStore opened = open_store(path, OpenFor::Reading);

  EXPECT_EQ(opened.backend, nullptr);
  EXPECT_NE(opened.error.find(path.string()), std::string::npos) << opened.error;
  EXPECT_NE(opened.error.find("left as it is"), std::string::npos) << opened.error;
  EXPECT_EQ(stores_in(dir.path()), before);
  EXPECT_TRUE(read_file(path) == original) << "the file changed";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest, ::testing::ValuesIn(kDamages),
                         [](const auto& kind) {
                           std::string name = kind.param.name;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_F(OpenStoreTest, EmptyFileBecomesTheStoreWithoutBeingMoved) {
  write_file(path, "");
  Preferences prefs(open_store(path).backend);
  prefs.set_string("Mute", "Muting");

  EXPECT_TRUE(log::lines().empty());
  EXPECT_EQ(Preferences(std::make_unique<SqliteStore>(path)).get_string("Mute"), "Muting");
}

TEST_F(OpenStoreTest, CreatesMissingFoldersForWritingButNothingForReading) {
  const fs::path nested = dir / "a" / "b" / "preferences.sqlite";
  OpenedStore reading = open_store(nested, OpenFor::Reading);
  ASSERT_NE(reading.backend, nullptr) << reading.error;
  EXPECT_TRUE(reading.backend->entries().empty());
  EXPECT_FALSE(fs::exists(dir / "a"));

  OpenedStore writing = open_store(nested);
  EXPECT_NE(dynamic_cast<SqliteStore*>(writing.backend.get()), nullptr) << writing.error;
  EXPECT_TRUE(fs::exists(nested));
  EXPECT_TRUE(log::lines().empty());
}

// One corrupt page loses the keys on that page only: the rest comes over to the fresh store,
// and the damaged file is kept aside as it was.
TEST_F(OpenStoreTest, DamagedStoreIsSalvagedIntoTheFreshOne) {
  constexpr int kKeys = 400;
  auto value_of = [](int i) { return "value " + std::to_string(i) + std::string(100, 'v'); };
  {
    Preferences prefs(std::make_unique<SqliteStore>(path));
    for (int i = 0; i < kKeys; ++i) prefs.set_string("key " + std::to_string(1000 + i), value_of(i));
    prefs.set_int("SaveTotalScore", 1200);
  }
  std::string bytes = read_file(path);
  const std::size_t pages = bytes.size() / 4096;
  ASSERT_GE(pages, 10u);
  // The last page is a leaf of the table (it was filled last); page 1 is the schema, page 2 the
  // root of the table.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>((pages - 4) * 4096),
            bytes.begin() + static_cast<std::ptrdiff_t>((pages - 3) * 4096), '\x5A');
  write_file(path, bytes);

  Preferences prefs(open_store(path).backend);

  const auto entries = prefs.entries();
  EXPECT_GT(entries.size(), kKeys * 8u / 10u);
  EXPECT_LT(entries.size(), kKeys + 1u);
  EXPECT_EQ(prefs.get_int("SaveTotalScore"), 1200);
  for (const auto& entry : entries) {
    if (entry.key == "SaveTotalScore") continue;
    const int i = std::stoi(entry.key.substr(4)) - 1000;
    EXPECT_EQ(std::get<std::string>(entry.value), value_of(i)) << entry.key;
  }
  ASSERT_EQ(log::lines().size(), 1u);
  EXPECT_TRUE(log::contains("salvaged " + std::to_string(entries.size()) + " key(s)"));
  EXPECT_TRUE(log::contains("pages that could not be read"));
  EXPECT_EQ(Preferences(std::make_unique<SqliteStore>(path)).entries().size(), entries.size());
  std::size_t aside = 0;
  for (const auto& file : stores_in(dir.path())) {
    if (file.filename().string().find(".damaged-") == std::string::npos) continue;
    ++aside;
    EXPECT_TRUE(read_file(file) == bytes) << file;
  }
  EXPECT_EQ(aside, 1u);
}

// A newer game's store may mean something this version cannot read right: it is refused for
// reading and for writing, and no byte of it or its journal changes.
TEST_F(OpenStoreTest, StoreOfANewerVersionIsRefusedAndLeftUntouched) {
  make_database(path, {"PRAGMA journal_mode=WAL",
                       "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
                       " value, added_later TEXT) WITHOUT ROWID",
                       "INSERT INTO prefs VALUES ('SaveTotalScore', 'int', 10, 'x')",
                       "PRAGMA user_version=2"});
  const std::string original = read_file(path);
  const auto before = files_in(dir.path());
  for (OpenFor purpose : {OpenFor::Reading, OpenFor::Writing}) {
    OpenedStore opened = open_store(path, purpose);
    EXPECT_EQ(opened.backend, nullptr);
    EXPECT_NE(opened.error.find("newer version"), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find("layout version 2"), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find(path.string()), std::string::npos) << opened.error;
  }
  EXPECT_EQ(files_in(dir.path()), before);
  EXPECT_TRUE(read_file(path) == original) << "the file changed";
}

// A path that cannot hold a store is an error naming it, for reading and writing alike; nothing
// there is moved, and there is no store to run on in memory.
TEST_F(OpenStoreTest, PathThatIsNoFileIsAnErrorAndTouchesNothing) {
  struct Case {
    const char* name;
    fs::path store;
    const char* says;
  };
  fs::create_directory(dir / "a folder");
  write_file(dir / "a file", "keep me");
  ASSERT_EQ(mkfifo((dir / "a fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir / "a device");
  const Case cases[] = {{"path is a folder", dir / "a folder", "is a folder"},
                        {"path is a FIFO", dir / "a fifo", "is a FIFO"},
                        {"path is a device", "/dev/null", "is a character device"},
                        {"path links to a device", dir / "a device", "is a character device"},
                        {"parent is a file", dir / "a file" / "preferences.sqlite", "Not a directory"}};
  const auto before = files_in(dir.path());
  for (const auto& c : cases) {
    for (OpenFor purpose : {OpenFor::Reading, OpenFor::Writing}) {
      SCOPED_TRACE(std::string(c.name) + (purpose == OpenFor::Reading ? ", reading" : ", writing"));
      OpenedStore opened = open_store(c.store, purpose);
      EXPECT_EQ(opened.backend, nullptr);
      EXPECT_NE(opened.error.find(c.store.string()), std::string::npos) << opened.error;
      EXPECT_NE(opened.error.find(c.says), std::string::npos) << opened.error;
    }
  }
  EXPECT_EQ(files_in(dir.path()), before);
  EXPECT_TRUE(fs::is_empty(dir / "a folder"));
  EXPECT_EQ(read_file(dir / "a file"), "keep me");
}

// The link is the player's choice of where the store lives: it stays, and its target is what
// is written and, when damaged, set aside.
TEST_F(OpenStoreTest, SymlinkStaysAndItsTargetIsTheStore) {
  fs::create_directory(dir / "real");
  const fs::path target = dir / "real" / "prefs.sqlite";
  fs::create_symlink("real/prefs.sqlite", path);  // dangling until the store is made

  Preferences(open_store(path).backend).set_int("SaveTotalScore", 7);
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(Preferences(std::make_unique<SqliteStore>(target)).get_int("SaveTotalScore"), 7);

  write_file(target, "not a store");
  Preferences(open_store(path).backend).set_int("SaveTotalScore", 8);

  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(fs::read_symlink(path), fs::path("real/prefs.sqlite"));
  EXPECT_EQ(Preferences(std::make_unique<SqliteStore>(target)).get_int("SaveTotalScore"), 8);
  std::size_t aside = 0;
  for (const auto& file : stores_in(dir / "real")) {
    if (file.filename().string().find("prefs.sqlite.damaged-") == std::string::npos) continue;
    ++aside;
    EXPECT_EQ(read_file(file), "not a store");
  }
  EXPECT_EQ(aside, 1u);
  EXPECT_TRUE(log::contains(target.string()));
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
