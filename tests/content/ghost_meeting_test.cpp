// Where a released ghost meets a runner on the help path: the test the maze generator places
// every ghost by, on a maze small enough to reason about.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/maze/ghost_meeting.hpp"
#include "content/maze/help_path.hpp"
#include "content/maze/maze_file.hpp"

namespace {

namespace maze = content::maze;
using maze::Cell;

// One corridor up column 1 from the spawn (row 1) over the start line (row 2) to the exit (row
// 21), cells of 1 unit. Two side pockets run six cells to the right, one from row 14 (ahead of
// a runner released at row 8) and one from row 5 (behind it).
maze::Maze corridor() {
  std::string text = "level 1\ncell 1\norigin 0 0\ntheme hedge\ngrid\n";
  for (int row = 22; row >= 0; --row) {
    std::string line(9, '#');
    if (row >= 1 && row <= 21) line[1] = row == 1 ? 'P' : row == 2 ? 'S' : row == 21 ? 'E' : '.';
    if (row == 14 || row == 5)
      for (int col = 2; col <= 7; ++col) line[static_cast<std::size_t>(col)] = '.';
    text += line + "\n";
  }
  auto parsed = maze::parse_maze(text, "corridor.txt");
  EXPECT_TRUE(parsed.ok()) << parsed.error().to_string();
  return *parsed;
}

struct MeetingCase {
  const char* name;
  Cell ghost;
  bool meets_at_every_speed;
  bool never_meets;
};

class GhostMeeting : public ::testing::TestWithParam<MeetingCase> {};

constexpr std::size_t kTrigger = 7;  // route cell of row 8
constexpr float kRunner = 4.5f;

TEST_P(GhostMeeting, FollowsTheRunnerAlongTheCorridors) {
  const maze::Maze m = corridor();
  const auto path = maze::find_help_path(m);
  ASSERT_TRUE(path.ok());
  ASSERT_EQ(path->cells[kTrigger].row, 8);
  const MeetingCase& c = GetParam();
  const auto span = maze::ghost_meeting_span(m, *path, kTrigger, c.ghost, kRunner);
  EXPECT_EQ(span.has_value(), c.meets_at_every_speed);
  EXPECT_EQ(maze::ghost_never_meets(m, *path, kTrigger, c.ghost, kRunner), c.never_meets);
  if (span) {
    EXPECT_GT(span->first, kTrigger);
    EXPECT_LE(span->first, span->last);
    // Nowhere beyond the ghost's own place or the pocket's mouth, which the runner reaches first.
    EXPECT_LE(path->cells[span->last].row, std::max(c.ghost.row, 14));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, GhostMeeting,
    ::testing::Values(MeetingCase{"OnTheRouteAhead", {1, 18}, true, false},
                      MeetingCase{"AtTheMouthOfAPocketAhead", {2, 14}, true, false},
                      // As far from the mouth as the runner: only a ghost as fast as the runner
                      // gets there in time.
                      MeetingCase{"DeepInAPocketAhead", {7, 14}, false, false},
                      MeetingCase{"InAPocketBehind", {7, 5}, false, true},
                      MeetingCase{"OnTheRouteBehind", {1, 4}, false, true}),
    [](const auto& place) { return std::string(place.param.name); });

TEST(GhostMeeting, AFasterGhostMeetsSoonerAndTheRunnerStopsAtTheExitOrTheLimit) {
  const maze::Maze m = corridor();
  const auto path = maze::find_help_path(m);
  ASSERT_TRUE(path.ok());
  const auto slow = maze::ghost_meeting(m, *path, kTrigger, {1, 20}, 2.5f, kRunner);
  const auto fast = maze::ghost_meeting(m, *path, kTrigger, {1, 20}, 4.5f, kRunner);
  ASSERT_TRUE(slow && fast);
  EXPECT_LT(fast->seconds, slow->seconds);
  EXPECT_LE(fast->route_index, slow->route_index);
  // Head to head the two close at the sum of their speeds: 12 units at 9 units per second.
  EXPECT_NEAR(fast->seconds, (12.0f - maze::kMeetingDistance) / 9.0f, 0.05f);
  // A limit before the meeting place, or a blocked start, gives none.
  EXPECT_FALSE(maze::ghost_meeting(m, *path, kTrigger, {1, 20}, 2.5f, kRunner, kTrigger + 3));
  EXPECT_FALSE(maze::ghost_meeting(m, *path, kTrigger, {0, 20}, 2.5f, kRunner));
}

}  // namespace
