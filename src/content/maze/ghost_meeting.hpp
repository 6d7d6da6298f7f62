#pragma once
// Where a released ghost meets a runner who follows the help path: the runner crosses the ghost's
// release trigger and runs on along the route at a steady speed; the ghost walks the corridors
// one cell at a time towards the runner's cell (ChaseField, as the game's ghosts do). The maze
// generator places every ghost with this, and the maze tests hold the committed files to it, so
// a ghost said to lie in the runner's way really reaches a runner who never stops for it.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "content/maze/help_path.hpp"
#include "content/maze/maze_file.hpp"

namespace content::maze {

// The slowest and the fastest ghost the placements are made for, world units per second. A
// ghost on the route ahead meets the runner at any speed; one in a side passage only when it
// reaches the route before the runner has gone by, which holds for the whole range or the
// place is not taken.
inline constexpr float kSlowestGhost = 2.5f;
inline constexpr float kFastestGhost = 4.5f;
// Centres closer than this on the ground count as a meeting (a ghost's touch reaches further).
inline constexpr float kMeetingDistance = 0.6f;

struct Meeting {
  std::size_t route_index = 0;  // the runner's cell on `path` when the two meet
  float seconds = 0;            // after the release
};

// The first meeting of a runner released at `path.cells[trigger_index]` and running at
// `runner_speed` with a ghost starting at `ghost` at `ghost_speed`; none when the runner reaches
// the exit first, or route index `until`.
std::optional<Meeting> ghost_meeting(const Maze& maze, const HelpPath& path, std::size_t trigger_index, Cell ghost,
                                     float ghost_speed, float runner_speed, std::size_t until = SIZE_MAX);

// The same for every ghost speed of the range (a few samples in it, its ends included): the
// earliest and the latest meeting, or none when at some speed there is none.
struct MeetingSpan {
  std::size_t first = 0, last = 0;  // route indices
};
std::optional<MeetingSpan> ghost_meeting_span(const Maze& maze, const HelpPath& path, std::size_t trigger_index,
                                              Cell ghost, float runner_speed, std::size_t until = SIZE_MAX);

// True when at no ghost speed of the range (and up to the runner's own) the ghost reaches the
// runner before the exit.
bool ghost_never_meets(const Maze& maze, const HelpPath& path, std::size_t trigger_index, Cell ghost,
                       float runner_speed);

}  // namespace content::maze
