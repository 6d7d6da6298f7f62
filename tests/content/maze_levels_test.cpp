// The eight committed maze files, held to what each level needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/maze/ghost_meeting.hpp"
#include "content/maze/help_path.hpp"
#include "content/maze/level_targets.hpp"
#include "content/maze/maze_file.hpp"

namespace {

using namespace content::maze;

class CommittedMaze : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    auto r = load_level(GetParam());
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    maze = std::move(r).value();
    auto p = find_help_path(maze);
    ASSERT_TRUE(p.ok()) << p.error().to_string();
    path = std::move(p).value();
  }
  const LevelTargets& t() const { return level_targets(GetParam()); }

  Maze maze;
  HelpPath path;
};

TEST_P(CommittedMaze, BelongsToItsLevel) {
  EXPECT_EQ(maze.level, GetParam());
  EXPECT_EQ(maze.theme, t().theme);
  // Low enough for the follow cameras to look over, high enough to stop a jump (the WallJump
  // tests jump at the walls of every maze).
  EXPECT_GE(maze.wall_height, 1.5f);
}

TEST_P(CommittedMaze, FillsItsRectangleToWithinACell) {
  EXPECT_NEAR(maze.min_x(), t().maze_x_min(), maze.cell);
  EXPECT_NEAR(maze.max_x(), t().maze_x_max(), maze.cell);
  EXPECT_NEAR(maze.min_z(), t().maze_z_min(), maze.cell);
  EXPECT_NEAR(maze.max_z(), t().maze_z_max(), maze.cell);
  // Whatever its margin, a maze covers the map rectangle the map camera pans over.
  EXPECT_LE(maze.min_x(), t().x_min + maze.cell);
  EXPECT_GE(maze.max_x(), t().x_max - maze.cell);
  EXPECT_LE(maze.min_z(), t().z_min + maze.cell);
  EXPECT_GE(maze.max_z(), t().z_max - maze.cell);
}

TEST_P(CommittedMaze, HoldsItsGemsPowerUpsAndGhosts) {
  EXPECT_EQ(static_cast<int>(maze.gems.size()), t().level_points / 5);
  EXPECT_GE(maze.blue_gems.size(), 2u);
  EXPECT_LE(maze.blue_gems.size(), 4u);
  EXPECT_GE(maze.diamonds.size(), 1u);
  EXPECT_LE(maze.diamonds.size(), 3u);
  EXPECT_GE(maze.ghosts.size(), 2u);
  EXPECT_LE(maze.ghosts.size(), 4u);
  EXPECT_FALSE(maze.decorations.empty());
}

TEST_P(CommittedMaze, HasHintSpotsOnlyOnTheFirstLevel) {
  if (GetParam() == 1) {
    EXPECT_FALSE(maze.hints.empty());
  } else {
    EXPECT_TRUE(maze.hints.empty());
  }
}

TEST_P(CommittedMaze, EverythingCanBeReachedBeforeTheExitEndsTheLevel) {
  Maze closed = maze;
  for (const auto& e : closed.exit.cells) closed.tiles[closed.index(e.cell)] = Tile::Wall;
  const auto steps = walking_steps(closed, maze.spawn.cell);
  const auto reachable = [&](const Placed& p) { return steps[maze.index(p.cell)] >= 0; };
  for (const auto* list : {&maze.gems, &maze.blue_gems, &maze.diamonds})
    for (const auto& p : *list) EXPECT_TRUE(reachable(p)) << "pickup at line " << maze.line_of(p.cell);
  for (const auto& g : maze.ghosts) {
    EXPECT_TRUE(reachable(g.trigger)) << "release trigger at line " << maze.line_of(g.trigger.cell);
    EXPECT_TRUE(reachable(g.ghost)) << "ghost at line " << maze.line_of(g.ghost.cell);
  }
}

TEST_P(CommittedMaze, HelpPathTakesBetweenSixAndEightyFiveHundredthsOfTheThreeStarTime) {
  const float whole = path.length / kRunSpeed, timed = path.timed_length / kRunSpeed;
  EXPECT_LE(whole, kHelpPathMaxShare * t().three_star_seconds) << "whole route " << whole << " s";
  EXPECT_GE(timed, kHelpPathMinShare * t().three_star_seconds) << "timed stretch " << timed << " s";
}

// Levels 1 and 3 start a joystick player further along +z; the way there must be open floor.
using JoystickStartLevel = CommittedMaze;

TEST_P(JoystickStartLevel, LiesOnOpenFloorBeforeTheStartLine) {
  const float ahead = t().joystick_start_z;
  ASSERT_GT(ahead, 0.0f);
  const hm::Vec3 spawn = maze.spawn.position;
  for (float dz = 0; dz <= ahead; dz += maze.cell / 4)
    EXPECT_TRUE(maze.walkable(maze.cell_at(spawn + hm::Vec3(0, 0, dz)))) << dz << " units ahead of the spawn";
  const float line_near_edge = maze.start_line.centre.z - maze.start_line.size.z / 2;
  EXPECT_GE(line_near_edge, spawn.z + ahead + kStartLineMargin);
  EXPECT_GT(maze.start_line.size.x, maze.start_line.size.z) << "the line runs across the corridor";
}

INSTANTIATE_TEST_SUITE_P(Levels, JoystickStartLevel, ::testing::Values(1, 3),
                         [](const auto& level_info) { return "Level" + std::to_string(level_info.param); });

// The joystick camera starts five units behind the runner (the camera dummy); it must stand in
// the open start yard, not inside its back wall, or the first thing a player sees is a wall.
TEST_P(CommittedMaze, LeavesRoomForTheCameraBehindTheJoystickStart) {
  const hm::Vec3 start = maze.spawn.position + hm::Vec3(0, 0, t().joystick_start_z);
  for (float back = 0; back <= 6.0f; back += maze.cell / 4)
    EXPECT_TRUE(maze.walkable(maze.cell_at(start - hm::Vec3(0, 0, back)))) << back << " units behind the start";
}

// The route is run by a capsule of radius 0.4 (and by the bot): it must keep clear of walls.
TEST_P(CommittedMaze, HelpPathKeepsClearOfWalls) {
  const float radius = 0.4f;
  for (const Cell c : path.cells) {
    float nearest = 1e9f;
    const hm::Vec3 p = maze.centre(c);
    for (int dr = -3; dr <= 3; ++dr)
      for (int dc = -3; dc <= 3; ++dc) {
        const Cell n{c.col + dc, c.row + dr};
        if (maze.walkable(n)) continue;
        const hm::Vec3 q = maze.centre(n);
        const float dx = std::max(0.0f, std::abs(p.x - q.x) - maze.cell / 2);
        const float dz = std::max(0.0f, std::abs(p.z - q.z) - maze.cell / 2);
        nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
      }
    EXPECT_GT(nearest, 2 * radius) << "route cell at line " << maze.line_of(c) << ", column " << maze.column_of(c);
  }
}

// A real maze leaves much of itself off the route to be explored, and floors are mostly grass.
TEST_P(CommittedMaze, IsMoreThanItsRoute) {
  // Walking steps from the nearest route cell.
  std::vector<int> away(maze.tiles.size(), -1);
  std::vector<Cell> queue = path.cells;
  for (const Cell c : queue) away[maze.index(c)] = 0;
  for (std::size_t q = 0; q < queue.size(); ++q) {
    const Cell c = queue[q];
    for (const Cell n : {Cell{c.col + 1, c.row}, Cell{c.col - 1, c.row}, Cell{c.col, c.row + 1}, Cell{c.col, c.row - 1}}) {
      if (!maze.walkable(n) || away[maze.index(n)] >= 0) continue;
      away[maze.index(n)] = away[maze.index(c)] + 1;
      queue.push_back(n);
    }
  }
  int open = 0, off_route = 0, sidewalk = 0, floors = 0;
  for (std::size_t i = 0; i < maze.tiles.size(); ++i) {
    if (maze.floors[i] != Floor::None) {
      ++floors;
      sidewalk += maze.floors[i] == Floor::Sidewalk;
    }
    if (blocks(maze.tiles[i])) continue;
    ++open;
    off_route += away[i] > 4;  // beyond the route's own corridor
  }
  EXPECT_GT(off_route, open / 4) << "side passages and dead ends away from the route";
  EXPECT_GT(sidewalk, floors / 50);
  EXPECT_LT(sidewalk, floors / 2);
}

// Ghosts are released where the runner goes: every trigger lies on the help path. From level 3
// on, at least one released ghost comes down the corridors and meets a runner who keeps to the
// route at any ghost speed the levels are made for; on level 3 the first one comes before the
// route has given the 20 points the pay button asks for. Level 1's ghosts never catch a runner
// on the route, and level 2 has one gentle ghost, met with points to pay.
TEST_P(CommittedMaze, GhostsAreReleasedOnTheRouteAndComeForTheRunner) {
  std::vector<std::size_t> triggers;
  for (std::size_t k = 0; k < path.cells.size(); ++k)
    for (const auto& g : maze.ghosts)
      if (g.trigger.cell == path.cells[k]) triggers.push_back(k);
  ASSERT_EQ(triggers.size(), maze.ghosts.size()) << "every release trigger on the route";
  int met = 0;
  bool first = true;
  for (const std::size_t k : triggers) {
    const auto& g = *std::find_if(maze.ghosts.begin(), maze.ghosts.end(),
                                  [&](const GhostRelease& r) { return r.trigger.cell == path.cells[k]; });
    const auto span = ghost_meeting_span(maze, path, k, g.ghost.cell, kRunSpeed);
    met += span.has_value();
    if (GetParam() == 1) {
      EXPECT_TRUE(ghost_never_meets(maze, path, k, g.ghost.cell, kRunSpeed)) << "line " << maze.line_of(g.ghost.cell);
    }
    if (GetParam() == 3 && first) {
      ASSERT_TRUE(span) << "the first ghost of level 3 meets the runner";
      int points = 0;
      for (std::size_t i = 0; i <= span->last; ++i) points += maze.tile(path.cells[i]) == Tile::Gem ? 5 : 0;
      EXPECT_LT(points, 20);
    }
    first = false;
  }
  if (GetParam() == 2) {
    EXPECT_EQ(met, 1);
  }
  if (GetParam() >= 3) {
    EXPECT_GE(met, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, CommittedMaze, ::testing::Range(1, 9),
                         [](const auto& level_info) { return "Level" + std::to_string(level_info.param); });

}  // namespace
