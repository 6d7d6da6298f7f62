#include "content/maze/help_path.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace content::maze;

Maze maze_of(const std::string& grid, float cell = 1) {
  const std::string text = "level 1\ncell " + std::to_string(cell) + "\norigin 0 0\ntheme hedge\ngrid\n" + grid;
  auto r = parse_maze(text, "test.txt");
  if (!r) ADD_FAILURE() << r.error().to_string();
  return std::move(r).value();
}

// One-cell corridors round a block: left of it the way to the exit is 3 cells shorter.
const char* const kRing =
    "#########\n"  // row 7
    "#E......#\n"  // row 6
    "#.#####.#\n"  // row 5
    "#.#####.#\n"  // row 4
    "#.......#\n"  // row 3
    "####S####\n"  // row 2
    "#...P...#\n"  // row 1
    "#########\n";  // row 0

TEST(HelpPath, TakesTheShorterWayRoundAndCountsItInWorldUnits) {
  const Maze m = maze_of(kRing, 2);
  const auto path = find_help_path(m);
  ASSERT_TRUE(path.ok()) << path.error().to_string();
  EXPECT_EQ(path->cells, (std::vector<Cell>{{4, 1}, {4, 2}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}));
  EXPECT_EQ(path->length, 16.0f) << "8 steps of 2 units";
  EXPECT_EQ(path->start_line_index, 1u);
  EXPECT_EQ(path->timed_length, 14.0f) << "from the start line on";
  ASSERT_EQ(path->points.size(), path->cells.size());
  EXPECT_EQ(path->points.front(), m.spawn.position);
  EXPECT_EQ(path->points.back(), (hm::Vec3{3, 0, 13}));
  EXPECT_EQ(path->corners, (std::vector<hm::Vec3>{m.centre({4, 1}), m.centre({4, 3}), m.centre({1, 3}), m.centre({1, 6})}));
}

TEST(HelpPath, SolidDecorationsBlockTheWayLikeWalls) {
  // A tree in the left corridor leaves only the long way round.
  std::string ring = kRing;
  ring[4 * 10 + 2] = 'T';  // row 3 (fifth line), column 2
  const Maze m = maze_of(ring);
  const auto path = find_help_path(m);
  ASSERT_TRUE(path.ok()) << path.error().to_string();
  EXPECT_EQ(path->length, 14.0f) << "up, right 3, up 3, left 6";
  EXPECT_EQ(path->cells[3], (Cell{5, 3}));

  EXPECT_EQ(walking_steps(m, m.spawn.cell)[m.index({1, 3})], 17) << "round by the top to the cell behind the tree";
  EXPECT_EQ(walking_steps(m, m.spawn.cell)[m.index({2, 3})], -1) << "the tree's own cell";
}

TEST(HelpPath, RunsDownTheMiddleOfAWideCorridorRatherThanAlongAWall) {
  // The spawn stands against the left wall. Hugging it would be one step shorter, but the route
  // moves one cell in, off the wall, and runs straight up from there.
  const Maze m = maze_of(
      "#######\n"   // row 9
      "#EEEEE#\n"   // row 8
      "#.....#\n"   // row 7
      "#.....#\n"   // row 6
      "#.....#\n"   // row 5
      "#.....#\n"   // row 4
      "#.....#\n"   // row 3
      "#SSSSS#\n"   // row 2
      "#P....#\n"   // row 1
      "#######\n");  // row 0
  const auto path = find_help_path(m);
  ASSERT_TRUE(path.ok()) << path.error().to_string();
  std::vector<Cell> expected{{1, 1}, {1, 2}};
  for (int row = 2; row <= 8; ++row) expected.push_back({2, row});
  EXPECT_EQ(path->cells, expected);
  EXPECT_EQ(path->length, 8.0f);
}

TEST(HelpPath, AmongEqualRoutesGoesStraightAndTurnsOnce) {
  const Maze m = maze_of(
      "#########\n"   // row 8
      "#.......#\n"   // row 7
      "#.....E.#\n"   // row 6
      "#.......#\n"   // row 5
      "#.......#\n"   // row 4
      "#SSSSSSS#\n"   // row 3
      "#...P...#\n"   // row 2
      "#.......#\n"   // row 1
      "#########\n");  // row 0
  const auto path = find_help_path(m);
  ASSERT_TRUE(path.ok()) << path.error().to_string();
  EXPECT_EQ(path->cells, (std::vector<Cell>{{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {5, 6}, {6, 6}}));
  EXPECT_EQ(path->corners.size(), 3u) << "spawn, one turn, exit";
}

struct UnusableCase {
  const char* name;
  const char* grid;
  int line, column;  // of the exit cell named in the error (the grid starts on line 6)
  const char* message;
};

class UnusableMaze : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableMaze, IsRefusedAtTheExit) {
  const auto& c = GetParam();
  const auto path = find_help_path(maze_of(c.grid));
  ASSERT_FALSE(path.ok());
  EXPECT_EQ(path.error().file, "test.txt");
  EXPECT_EQ(path.error().line, c.line);
  EXPECT_EQ(path.error().column, c.column);
  EXPECT_EQ(path.error().message, c.message);
}

void PrintTo(const UnusableCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Table, UnusableMaze,
    ::testing::Values(UnusableCase{"ExitWalledOff",
                                   "#######\n"
                                   "#.E#..#\n"
                                   "####..#\n"
                                   "#.SSS.#\n"
                                   "#..P..#\n"
                                   "#######\n",
                                   7, 3, "the exit cannot be reached from the spawn"},
                      UnusableCase{"StartLineWithAWayRoundIt",
                                   "#######\n"
                                   "#..E..#\n"
                                   "#.....#\n"
                                   "#.SSS.#\n"
                                   "#..P..#\n"
                                   "#######\n",
                                   7, 4, "the exit can be reached from the spawn without crossing the start line"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(HelpPath, WalkingStepsCountSideStepsAndMarkTheUnreachable) {
  const Maze m = maze_of(kRing);
  const auto steps = walking_steps(m, m.spawn.cell);
  EXPECT_EQ(steps[m.index(m.spawn.cell)], 0);
  EXPECT_EQ(steps[m.index({1, 1})], 3);
  EXPECT_EQ(steps[m.index({7, 6})], 8) << "up to the corridor, right 3, up 3";
  EXPECT_EQ(steps[m.index({3, 4})], -1) << "inside the block";
}

}  // namespace
