// The desktop game service's own store: the best score per board kept by the board's order,
// achievements unlocked once, everything there again after a restart, a damaged or foreign file
// set aside with its bytes and reported, a newer one left alone, and names and ids that look like
// SQL kept as the data they are.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/desktop/desktop_game_services_store.hpp"
#include "prefs/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// Gives each test a temporary folder and a store path inside it that doesn't exist yet, so a test
// decides what the store finds there: nothing, a damaged file, a newer one or a folder.
class GameServicesStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    log::set_quiet(true);
    // The log outlives a single test, so it is emptied here; otherwise a search of it could match
    // a warning left by an earlier test.
    log::clear();
  }
  void TearDown() override { log::set_quiet(false); }

  // Must stay above `file`: members are initialised in declaration order, and `file` is built from
  // this folder.
  testing::TempDir dir;
  fs::path file = dir / "game-services.sqlite";

  // Lists the databases that were moved away. SQLite's -wal and -shm companions are skipped, so
  // one set-aside database counts as one entry even when its companions moved with it.
  std::vector<fs::path> set_aside() const {
    std::vector<fs::path> out;
    for (const auto& item : fs::directory_iterator(dir.path())) {
      const std::string name = item.path().filename().string();
      if (name.find(".damaged-") != std::string::npos && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        out.push_back(item.path());
      }
    }
    return out;
  }
};

// Builds the file through plain SQLite instead of the store, so a test can choose tables and a
// user_version that the store itself would not write.
void make_database(const fs::path& path, const std::vector<std::string>& statements) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  for (const auto& sql : statements) {
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  sqlite3_close(db);
}

// One call to record_score and the answer expected from it: `kept` is true only when the score
// became the new best.
struct Report {
  std::int64_t score;
  bool kept;
};

struct Order {
  const char* name;
  bool smaller_is_better;
  std::vector<Report> reports;
  std::int64_t best;
};

class ScoreOrderTest : public GameServicesStoreTest, public ::testing::WithParamInterface<Order> {};

// The reports run in order against one board, so each answer depends on those before it. In
// "times", 95250 is kept because nothing is stored, 99000 is slower, the second 95250 is only
// equal, 95249 wins by one, and 0 wins again: zero is a real score, not a sign for "none", which
// is std::nullopt.
TEST_P(ScoreOrderTest, TheBetterScoreIsKeptAndAWorseOrEqualOneIgnored) {
  GameServicesStore store(file);
  const std::int64_t player = store.profile("Ada");
  for (const Report& r : GetParam().reports) {
    EXPECT_EQ(store.record_score(player, "board", r.score, GetParam().smaller_is_better), r.kept) << r.score;
  }
  EXPECT_EQ(store.best(player, "board"), GetParam().best);
  EXPECT_EQ(store.best(player, "other board"), std::nullopt);
  EXPECT_EQ(store.best(store.profile("Grace"), "board"), std::nullopt) << "another profile has its own scores";
}

// "extremes" goes from the largest 32-bit value to the smallest; a comparison made by subtracting
// in 32 bits would overflow there and pick the wrong one.
INSTANTIATE_TEST_SUITE_P(
    Orders, ScoreOrderTest,
    ::testing::Values(Order{"times", true, {{95250, true}, {99000, false}, {95250, false}, {95249, true}, {0, true}}, 0},
                      Order{"points", false, {{10, true}, {5, false}, {10, false}, {11, true}}, 11},
                      Order{"extremes", true,
                            {{2147483647, true}, {-2147483648LL, true}, {2147483647, false}}, -2147483648LL}),
    [](const ::testing::TestParamInfo<Order>& p) { return std::string(p.param.name); });

TEST_F(GameServicesStoreTest, AnAchievementIsUnlockedOnceAndProgressNeverGoesBack) {
  GameServicesStore store(file);
  const std::int64_t player = store.profile("Ada");
  // The answer means "this very report unlocked it", so it is false for partial progress and also
  // for a repeated 100; unlocked() is what tells the lasting state.
  EXPECT_FALSE(store.record_progress(player, "half", 50));
  EXPECT_FALSE(store.unlocked(player, "half"));
  EXPECT_TRUE(store.record_progress(player, "half", 100));
  EXPECT_FALSE(store.record_progress(player, "half", 100)) << "unlocked a second time";
  EXPECT_FALSE(store.record_progress(player, "half", 10));
  EXPECT_TRUE(store.unlocked(player, "half")) << "a lower report locked it again";
  EXPECT_TRUE(store.record_progress(player, "beyond", 250)) << "more than 100 % unlocks";
  // NaN compares false with every number, so a check written as "not below 100" would let it
  // unlock. The count of two below covers "half" and "beyond" only.
  EXPECT_FALSE(store.record_progress(player, "not a number", std::nan("")));
  EXPECT_EQ(store.unlocked_achievements(player).size(), 2u);
  EXPECT_TRUE(store.unlocked_achievements(store.profile("Grace")).empty());
}

TEST_F(GameServicesStoreTest, EverythingIsThereAgainAfterARestart) {
  {
    // The inner scope destroys the first store before the second opens, so whatever the second one
    // knows must come from the file.
    GameServicesStore store(file);
    const std::int64_t player = store.profile("Ada");
    store.mark_signed_in(player);
    store.record_score(player, "hm_lb_level0_times", 95250, true);
    store.record_progress(player, "hm_ach_african_001", 100);
    // Grace gets a profile but no mark_signed_in, which shows below that having a profile is not
    // the same as having signed in.
    store.profile("Grace");
  }
  GameServicesStore again(file);
  EXPECT_EQ(again.problem(), std::nullopt);
  EXPECT_EQ(again.file(), file);
  const std::int64_t player = again.profile("Ada");
  EXPECT_TRUE(again.signed_in_before(player));
  EXPECT_FALSE(again.signed_in_before(again.profile("Grace")));
  EXPECT_EQ(again.best(player, "hm_lb_level0_times"), 95250);
  EXPECT_EQ(again.unlocked_achievements(player), std::vector<std::string>{"hm_ach_african_001"});
  // 96000 is slower than the 95250 read back from the file, so it is refused: the comparison also
  // holds against scores from an earlier run.
  EXPECT_FALSE(again.record_score(player, "hm_lb_level0_times", 96000, true));
}

TEST_F(GameServicesStoreTest, WithoutAFileEverythingStaysInMemory) {
  {
    // An empty path selects the store in memory. The braces matter: with round brackets the line
    // would declare a function instead of a variable.
    GameServicesStore store{fs::path()};
    EXPECT_TRUE(store.file().empty());
    EXPECT_EQ(store.problem(), std::nullopt);
    const std::int64_t player = store.profile("Ada");
    EXPECT_TRUE(store.record_score(player, "b", 1, true));
    EXPECT_EQ(store.best(player, "b"), 1);
  }
  GameServicesStore fresh{fs::path()};
  // A second store in memory starts empty, so nothing is shared between two of them, and the
  // folder check shows that nothing reached the disk either.
  EXPECT_EQ(fresh.best(fresh.profile("Ada"), "b"), std::nullopt);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Text that would change the statement if it were pasted into SQL, and bytes SQL text handles badly.
TEST_F(GameServicesStoreTest, HostileNamesAndIdsAreKeptAsData) {
  // The NUL text needs its explicit length of 10 (3 + 1 + 6 bytes); built from the literal alone
  // it would end at "nul".
  const std::vector<std::string> hostile = {
      "Robert'); DROP TABLE scores; --",
      "x' OR '1'='1",
      "\"; DELETE FROM profiles; --",
      std::string("nul\0inside", 10),
      "?1 ?2 :name @x $y",
      "%_\\",
      "\xF0\x9F\x8F\x86 trophy",
  };
  {
    GameServicesStore store(file);
    for (std::size_t i = 0; i < hostile.size(); ++i) {
      const std::int64_t player = store.profile(hostile[i]);
      store.mark_signed_in(player);
      // Each text gets its own score, its index plus one, so two texts confused with each other
      // would show up as a wrong number after reopening.
      EXPECT_TRUE(store.record_score(player, hostile[i], static_cast<std::int64_t>(i) + 1, true)) << i;
      EXPECT_TRUE(store.record_progress(player, hostile[i], 100)) << i;
    }
    // One more profile and board that the hostile texts would have matched if they were SQL.
    EXPECT_TRUE(store.record_score(store.profile("Ada"), "board", 7, true));
  }
  GameServicesStore again(file);
  EXPECT_EQ(again.problem(), std::nullopt);
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    const std::int64_t player = again.profile(hostile[i]);
    EXPECT_TRUE(again.signed_in_before(player)) << i;
    EXPECT_EQ(again.best(player, hostile[i]), static_cast<std::int64_t>(i) + 1) << i;
    EXPECT_EQ(again.unlocked_achievements(player), std::vector<std::string>{hostile[i]}) << i;
  }
  EXPECT_EQ(again.best(again.profile("Ada"), "board"), 7);
  EXPECT_NE(again.profile(hostile[0]), again.profile(hostile[1]));
}

// `make` is a plain function pointer; the lambdas in the table convert to it because they capture
// nothing.
struct Damage {
  const char* name;
  void (*make)(const fs::path&);
};

// One of our own stores, closed cleanly, whose table pages were then overwritten.
void damage_pages(const fs::path& path) {
  {
    GameServicesStore store(path);
    const std::int64_t player = store.profile("Ada");
    // 200 boards make the file grow past the 12288 bytes that the overwriting below needs.
    for (int i = 0; i < 200; ++i) store.record_score(player, "board " + std::to_string(i), i, true);
  }
  std::string bytes = read_file(path);
  ASSERT_GE(bytes.size(), 12288u);
  // Bytes 4096 to 12287 are replaced and the first 4096 stay as they were, SQLite's header among
  // them, so the file still presents itself as a database and the damage lies deeper. The size
  // check above keeps the range inside the string.
  std::fill(bytes.begin() + 4096, bytes.begin() + 12288, '\x5A');
  write_file(path, bytes);
}

// The cases go from a file that is no database at all to one the store wrote itself. The garbage
// case is 16 header bytes plus 4080 others, 4096 together. The two built with SQL are sound
// databases that merely aren't ours: one has a foreign table, the other carries version 1 but a
// `scores` table of another shape.
const Damage kDamages[] = {
    {"text", [](const fs::path& p) { write_file(p, "best=95250\n"); }},
    {"sqlite_header_then_garbage",
     [](const fs::path& p) { write_file(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\xAB')); }},
    {"another_programs_database", [](const fs::path& p) { make_database(p, {"CREATE TABLE photos (name TEXT)"}); }},
    {"our_version_without_our_tables",
     [](const fs::path& p) { make_database(p, {"CREATE TABLE scores (name TEXT)", "PRAGMA user_version = 1"}); }},
    {"our_store_with_damaged_pages", damage_pages},
};

class DamagedGameServicesStore : public GameServicesStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedGameServicesStore, IsSetAsideWithItsBytesReportedAndAFreshStoreTakesOver) {
  GetParam().make(file);
  // Read before the store opens the path, since afterwards a fresh database stands there.
  const std::string original = read_file(file);

  GameServicesStore store(file);
  const std::vector<fs::path> moved = set_aside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_TRUE(std::regex_match(moved[0].filename().string(), std::regex(R"(game-services\.sqlite\.damaged-\d{8}-\d{6})")))
      << moved[0];
  // Compared inside EXPECT_TRUE so that a failure prints the message and not two binary files.
  EXPECT_TRUE(read_file(moved[0]) == original) << "the set-aside file was changed";

  ASSERT_TRUE(store.problem());
  EXPECT_NE(store.problem()->find(file.string()), std::string::npos) << *store.problem();
  EXPECT_NE(store.problem()->find(moved[0].string()), std::string::npos) << *store.problem();
  EXPECT_TRUE(log::contains(moved[0].string())) << "the warning names where the file went";

  EXPECT_EQ(store.file(), file);
  const std::int64_t player = store.profile("Ada");
  EXPECT_TRUE(store.record_score(player, "board", 3, true));
  // Opened while the first store is still open; it must find a sound file with the new score and
  // have nothing to report.
  GameServicesStore again(file);
  EXPECT_EQ(again.problem(), std::nullopt);
  EXPECT_EQ(again.best(again.profile("Ada"), "board"), 3);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedGameServicesStore, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

TEST_F(GameServicesStoreTest, ANewerVersionsFileIsLeftAsItIsAndTheRunKeptInMemory) {
  // Version 2 is one above the version 1 that the damage table uses as ours, so this file counts
  // as newer, not as damaged.
  make_database(file, {"CREATE TABLE future (x)", "PRAGMA user_version = 2"});
  const std::string original = read_file(file);
  {
    GameServicesStore store(file);
    ASSERT_TRUE(store.problem());
    EXPECT_NE(store.problem()->find("newer version"), std::string::npos) << *store.problem();
    // An empty file() is how the store shows that it fell back to memory.
    EXPECT_TRUE(store.file().empty());
    EXPECT_TRUE(store.record_score(store.profile("Ada"), "board", 1, true)) << "the run still keeps its scores";
  }
  EXPECT_TRUE(set_aside().empty());
  EXPECT_TRUE(read_file(file) == original);
}

TEST_F(GameServicesStoreTest, AFolderInTheWayIsReportedAndLeftAlone) {
  // A directory takes the place of the database file; the store must neither remove nor rename it,
  // and still accept scores.
  fs::create_directory(file);
  GameServicesStore store(file);
  ASSERT_TRUE(store.problem());
  EXPECT_NE(store.problem()->find("not a file"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_TRUE(store.record_score(store.profile("Ada"), "board", 1, true));
}

}  // namespace
}  // namespace hm
