// The level's on-screen line that says when, and why, progress cannot be saved.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "content/level/level_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "prefs/temp_dir.hpp"

namespace hm {
namespace {

// Passed straight to parse_maze under the name tiny.txt, so the test needs no maze file on disk.
// The grid rows are all five characters wide.
constexpr const char* kMaze =
    "level 1\n"
    "cell 3\n"
    "origin 0 0\n"
    "theme desert\n"
    "grid\n"
    "#####\n"
    "#.E.#\n"
    "##S##\n"
    "#.P.#\n"
    "#####\n";

// Runs one level through three states: writes working, writes blocked by a second connection, and
// writes working again. The label is read after a step each time, so the scene has had a frame to
// react.
TEST(SaveProblemNotice, ShowsWhileWritesFailAndGoesWhenTheyWorkAgain) {
  log::set_quiet(true);
  log::clear();
  testing::TempDir dir;
  const auto path = dir / "preferences.sqlite";
  StoreOptions options;
  // The short timeout makes a blocked write fail after about 20 ms. The zero pause lets the next
  // write try again at once; with a long one, the write after the rollback could be held back and
  // the notice would stay.
  options.busy_timeout = std::chrono::milliseconds(20);
  options.retry_pause = std::chrono::milliseconds(0);
  Preferences prefs(std::make_unique<SqliteStore>(path, options));
  Harness h(prefs);
  reset_process_state();
  game::choose_joystick_controls(prefs);
  auto maze = content::maze::parse_maze(kMaze, "tiny.txt");
  ASSERT_TRUE(maze.ok()) << maze.error().to_string();
  content::register_procedural_assets(h.world());
  h.load(1, "level0", [m = *maze](World& w) { content::build_level(w, m); });
  h.step(1);
  EXPECT_EQ(h.text_of("SaveProblemText"), "");
  EXPECT_FALSE(h.object("SaveProblemPanel")->active_self());

  sqlite3* other = nullptr;
  sqlite3_open(path.c_str(), &other);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first change. If it
  // failed, the writes below would succeed and there would be no notice to test.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  prefs.set_int("SaveTotalScore", 35);  // as the exit writes the level's results
  prefs.set_float("0HScoreLevel0", 12.5f);
  h.step(1);
  EXPECT_EQ(h.text_of("SaveProblemText"), "Progress cannot be saved: database is locked");
  EXPECT_TRUE(h.object("SaveProblemPanel")->active_self());
  // Two writes failed, but the problem is logged once.
  EXPECT_EQ(log::lines().size(), 1u);
  EXPECT_TRUE(log::contains("progress cannot be saved"));

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // This write of another key also carries the waiting changes to the file.
  prefs.set_int("TimesLaunched", 1);
  h.step(1);
  EXPECT_EQ(h.text_of("SaveProblemText"), "");
  EXPECT_FALSE(h.object("SaveProblemPanel")->active_self());
  // A newly opened store has only the file to read from, so 35 proves that the blocked write was
  // saved later and not merely remembered by prefs.
  EXPECT_EQ(Preferences(std::make_unique<SqliteStore>(path)).get_int("SaveTotalScore"), 35);
}

}  // namespace
}  // namespace hm
