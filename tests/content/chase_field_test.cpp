// The ghosts' chase field: shortest corridor walks to the runner's cell, never through a wall,
// searched again only when the runner changes cell.
#include <gtest/gtest.h>

#include <string>

#include "content/maze/chase_field.hpp"
#include "content/maze/maze_file.hpp"
#include "content/scenes.hpp"

namespace {

namespace maze = content::maze;
using maze::Cell;

// Rows from the top of the text are the highest row numbers: the first grid line is row 6.
// The pocket at the right (columns 6-7, rows 4-5) is walled off from the rest; a tree (T) and a
// rock (^) block like walls.
constexpr const char* kFixture =
    "level 1\ncell 1\norigin 0 0\ntheme hedge\ngrid\n"
    "#########\n"
    "#P..T.#.#\n"
    "#.#.#.#.#\n"
    "#.#...###\n"
    "#.#^#...#\n"
    "#S..E...#\n"
    "#########\n";

maze::Maze fixture() {
  auto parsed = maze::parse_maze(kFixture, "chase.txt");
  EXPECT_TRUE(parsed.ok()) << parsed.error().to_string();
  return *parsed;
}

bool side_by_side(Cell a, Cell b) { return std::abs(a.col - b.col) + std::abs(a.row - b.row) == 1; }

// From every cell a walk leads from, following the field reaches the target in exactly its
// number of steps, each one onto an open side neighbour.
void expect_walks_home(const maze::Maze& m, const maze::ChaseField& field, Cell target) {
  for (int row = 0; row < m.rows; ++row) {
    for (int col = 0; col < m.columns; ++col) {
      const Cell from{col, row};
      const int steps = field.steps_from(from);
      if (steps < 0) {
        EXPECT_FALSE(field.next_step(from)) << "a step from a cell no walk leads from, " << col << "," << row;
        continue;
      }
      Cell at = from;
      for (int i = 0; i < steps; ++i) {
        const auto next = field.next_step(at);
        ASSERT_TRUE(next) << "stuck at " << at.col << "," << at.row;
        ASSERT_TRUE(side_by_side(at, *next) && m.walkable(*next)) << "through a wall at " << next->col << "," << next->row;
        at = *next;
      }
      EXPECT_TRUE(at.col == target.col && at.row == target.row) << "from " << col << "," << row;
      EXPECT_FALSE(field.next_step(at)) << "a step away from the target";
    }
  }
}

TEST(ChaseField, WalksTheCorridorsToTheTargetAndNeverThroughAWall) {
  const maze::Maze m = fixture();
  maze::ChaseField field(m);
  const Cell spawn = m.spawn.cell;
  ASSERT_TRUE(field.aim_at(spawn));
  expect_walks_home(m, field, spawn);
  // The exit is 3 along the bottom corridor and 4 up the left one; going round by the tree is
  // longer.
  const Cell exit = m.exit.cells.front().cell;
  EXPECT_EQ(field.steps_from(exit), 7);
  // The walled-off pocket, the walls and the tree lead nowhere.
  for (const Cell c : {Cell{7, 5}, Cell{7, 4}, Cell{0, 0}, Cell{4, 5}, Cell{3, 2}, Cell{-1, 3}, Cell{9, 9}}) {
    EXPECT_EQ(field.steps_from(c), -1) << c.col << "," << c.row;
    EXPECT_FALSE(field.next_step(c)) << c.col << "," << c.row;
  }
}

TEST(ChaseField, SearchesAgainOnlyWhenTheTargetChangesCell) {
  const maze::Maze m = fixture();
  maze::ChaseField field(m);
  EXPECT_EQ(field.steps_from(m.spawn.cell), -1) << "before the first aim";
  EXPECT_FALSE(field.next_step({1, 1}));
  EXPECT_TRUE(field.aim_at(m.spawn.cell));
  EXPECT_FALSE(field.aim_at(m.spawn.cell));
  const Cell exit = m.exit.cells.front().cell;
  EXPECT_TRUE(field.aim_at(exit));
  EXPECT_EQ(field.steps_from(exit), 0);
  EXPECT_EQ(field.steps_from(m.spawn.cell), 7);
  expect_walks_home(m, field, exit);
}

// Every committed maze: a ghost anywhere on the help path's side of the maze walks to the runner
// standing at the exit, along the corridors.
TEST(ChaseField, EveryLevelLeadsFromTheSpawnToTheExit) {
  for (int level = content::kFirstLevelIndex; level <= content::kLastLevelIndex; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    auto loaded = maze::load_level(level);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    const maze::Maze& m = *loaded;
    maze::ChaseField field(m);
    const Cell exit = m.exit.cells.front().cell;
    field.aim_at(exit);
    ASSERT_GT(field.steps_from(m.spawn.cell), 0);
    Cell at = m.spawn.cell;
    for (int i = field.steps_from(at); i > 0; --i) {
      const auto next = field.next_step(at);
      ASSERT_TRUE(next && side_by_side(at, *next) && m.walkable(*next));
      at = *next;
    }
    EXPECT_TRUE(at.col == exit.col && at.row == exit.row);
  }
}

}  // namespace
