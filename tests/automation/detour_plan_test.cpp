// The way a bot runs a level again after a ghost made it restart: the gems it lacked, fetched
// from the side passages before that ghost's trigger, and the memory that says how many.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "automation/detour_plan.hpp"
#include "content/maze/help_path.hpp"
#include "content/maze/maze_file.hpp"

namespace {

namespace maze = content::maze;
using maze::Cell;

// One corridor up column 1 from the spawn (row 1) to the exit (row 21), cells of 1 unit, the
// release trigger at row 10 and its ghost at row 16. Side pockets to the right hold gems: a
// near one at row 5 (gem in column 3), a far one at row 7 (gem in column 7), and one at row 14,
// past the trigger (gem in column 3).
maze::Maze corridor() {
  std::string text = "level 1\ncell 1\norigin 0 0\ntheme hedge\ngrid\n";
  for (int row = 22; row >= 0; --row) {
    std::string line(9, '#');
    if (row >= 1 && row <= 21) line[1] = row == 1 ? 'P' : row == 2 ? 'S' : row == 21 ? 'E' : row == 10 ? 'R' : row == 16 ? 'G' : '.';
    if (row == 5 || row == 14) line.replace(2, 2, ".o");
    if (row == 7) line.replace(2, 6, ".....o");
    text += line + "\n";
  }
  auto parsed = maze::parse_maze(text, "detours.txt");
  EXPECT_TRUE(parsed.ok()) << parsed.error().to_string();
  return *parsed;
}

constexpr std::size_t kTrigger = 9;  // route index of row 10

bool fetched(const automation::DetourPlan& plan, Cell gem) {
  return std::find(plan.fetched.begin(), plan.fetched.end(), gem) != plan.fetched.end();
}

struct FetchCase {
  const char* name;
  int gems;
  bool near, far;  // fetched: the gem of row 5, of row 7
  bool complete;
};

class Detours : public ::testing::TestWithParam<FetchCase> {};

TEST_P(Detours, FetchTheNearestGemsBeforeTheTriggerAndComeBack) {
  const maze::Maze m = corridor();
  const auto path = maze::find_help_path(m);
  ASSERT_TRUE(path.ok());
  ASSERT_EQ(path->cells[kTrigger].row, 10);
  const FetchCase& c = GetParam();
  const auto plan = automation::plan_detours(m, *path, {{kTrigger, c.gems}});
  EXPECT_EQ(plan.complete, c.complete);
  EXPECT_EQ(plan.short_before, c.complete ? std::vector<std::size_t>{} : std::vector<std::size_t>{kTrigger});
  EXPECT_EQ(fetched(plan, {3, 5}), c.near);
  EXPECT_EQ(fetched(plan, {7, 7}), c.far);
  EXPECT_FALSE(fetched(plan, {3, 14})) << "a gem past the trigger is left alone";
  // The plan is a walk (side steps only) from the spawn to the exit, the help path with loops
  // out and back, never off to the right after the trigger.
  ASSERT_FALSE(plan.cells.empty());
  EXPECT_EQ(plan.cells.front(), path->cells.front());
  EXPECT_EQ(plan.cells.back(), path->cells.back());
  bool past_trigger = false;
  for (std::size_t i = 0; i < plan.cells.size(); ++i) {
    EXPECT_TRUE(m.walkable(plan.cells[i]));
    if (i > 0) {
      EXPECT_EQ(std::abs(plan.cells[i].col - plan.cells[i - 1].col) + std::abs(plan.cells[i].row - plan.cells[i - 1].row), 1);
    }
    past_trigger = past_trigger || plan.cells[i].row >= 10;
    if (past_trigger) {
      EXPECT_EQ(plan.cells[i].col, 1) << "step " << i;
    }
  }
  const std::size_t extra = plan.cells.size() - path->cells.size();
  EXPECT_EQ(extra, static_cast<std::size_t>((c.near ? 4 : 0) + (c.far ? 12 : 0)));
  // A corner at each turn: into the pocket, the turn-around at the gem, back onto the route.
  EXPECT_EQ(plan.corners.size(), 2 + 3 * plan.fetched.size());
  if (c.near) {
    EXPECT_NE(std::find(plan.corners.begin(), plan.corners.end(), m.centre({3, 5})), plan.corners.end());
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, Detours,
                         ::testing::Values(FetchCase{"None", 0, false, false, true}, FetchCase{"One", 1, true, false, true},
                                           FetchCase{"Two", 2, true, true, true},
                                           FetchCase{"MoreThanThereAre", 3, true, true, false}),
                         [](const auto& count) { return std::string(count.param.name); });

TEST(RunMemory, AsksForTheGemsLackedAndMoreAfterEachRestartAtTheSameTrigger) {
  automation::RunMemory memory;
  EXPECT_TRUE(memory.fetches(3).empty());
  memory.restarted(3, 66, 10);  // 10 short: two gems
  EXPECT_EQ(memory.fetches(3), (std::vector<automation::Fetch>{{66, 2}}));
  memory.restarted(3, 66, 17);  // still 3 short: one more
  memory.restarted(3, 20, 0);   // an earlier trigger: four gems before it
  EXPECT_EQ(memory.fetches(3), (std::vector<automation::Fetch>{{20, 4}, {66, 3}}));
  EXPECT_EQ(memory.restarts(3), 3);
  EXPECT_TRUE(memory.fetches(4).empty());
  EXPECT_EQ(memory.restarts(4), 0);
}

TEST(RouteIndex, TheNearestRouteCellAndTheTriggerBeforeIt) {
  const maze::Maze m = corridor();
  const auto path = maze::find_help_path(m);
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(automation::nearest_route_index(*path, m.centre({1, 13}) + hm::Vec3(0.3f, 0, 0.2f)), 12u);
  EXPECT_EQ(automation::trigger_before(m, *path, 12), kTrigger);
  EXPECT_EQ(automation::trigger_before(m, *path, kTrigger), kTrigger);
  EXPECT_FALSE(automation::trigger_before(m, *path, kTrigger - 1));
}

}  // namespace
