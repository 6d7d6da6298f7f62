/*
 * Simulates a runner on the help path and one ghost chasing it, in fixed time steps, to find where
 * they first come within kMeetingDistance. The span and never-meets queries repeat that simulation
 * over sampled ghost speeds and combine the answers, so they are checked at the samples and not
 * between them. Each simulation builds its own ChaseField and shares no state with the next.
 */
#include "content/maze/ghost_meeting.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/maze/chase_field.hpp"

namespace content::maze {
namespace {

constexpr float kStep = 1.0f / 60.0f;  // the game's physics step
constexpr float kGiveUpSeconds = 120.0f;

float ground_distance(const hm::Vec3& a, const hm::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Samples of the ghost speed range, its ends included.
constexpr std::array<float, 5> kGhostSpeeds{kSlowestGhost, 3.0f, 3.5f, 4.0f, kFastestGhost};

}  // namespace

std::optional<Meeting> ghost_meeting(const Maze& maze, const HelpPath& path, std::size_t trigger_index, Cell ghost,
                                     float ghost_speed, float runner_speed, std::size_t until) {
  if (trigger_index >= path.cells.size() || !maze.walkable(ghost) || ghost_speed <= 0 || runner_speed <= 0)
    return std::nullopt;
  ChaseField field(maze);
  const float last = static_cast<float>(path.cells.size() - 1);
  float along = static_cast<float>(trigger_index);  // the runner's place on the route, in cells
  Cell from = ghost, to = ghost;
  float progress = 1;  // share of the step from `from` to `to` walked
  for (float t = 0; t < kGiveUpSeconds; t += kStep) {
    // The nearest cell, used for the reported index and as the ghost's aim: at 4.4 it is cell 4,
    // at 4.6 cell 5.
    const std::size_t k = static_cast<std::size_t>(std::lround(along));
    const auto lo = static_cast<std::size_t>(std::floor(along));
    const std::size_t hi = std::min(lo + 1, path.cells.size() - 1);
    const float f = along - static_cast<float>(lo);
    const hm::Vec3 runner = path.points[lo] * (1 - f) + path.points[hi] * f;
    const hm::Vec3 body = maze.centre(from) * (1 - progress) + maze.centre(to) * progress;
    // Tested before the stop below, so a meeting in the very step that reaches the exit still
    // counts.
    if (ground_distance(runner, body) < kMeetingDistance) return Meeting{k, t};
    if (along >= last || k > until) return std::nullopt;  // at the exit the level is over

    along = std::min(last, along + runner_speed * kStep / maze.cell);
    progress += ghost_speed * kStep / maze.cell;
    if (progress >= 1) {
      from = to;
      field.aim_at(path.cells[k]);
      const auto next = field.next_step(from);
      to = next ? *next : from;
      // The overshoot is carried over, so 1.03 becomes 0.03 and no distance is lost at cell
      // centres. With no step to take, the ghost stands at full progress and asks again next time.
      progress = next ? progress - 1 : 1;
    }
  }
  return std::nullopt;
}

std::optional<MeetingSpan> ghost_meeting_span(const Maze& maze, const HelpPath& path, std::size_t trigger_index,
                                              Cell ghost, float runner_speed, std::size_t until) {
  std::optional<MeetingSpan> span;
  for (const float speed : kGhostSpeeds) {
    const auto m = ghost_meeting(maze, path, trigger_index, ghost, speed, runner_speed, until);
    if (!m) return std::nullopt;
    if (!span) span = MeetingSpan{m->route_index, m->route_index};
    span->first = std::min(span->first, m->route_index);
    span->last = std::max(span->last, m->route_index);
  }
  return span;
}

bool ghost_never_meets(const Maze& maze, const HelpPath& path, std::size_t trigger_index, Cell ghost, float runner_speed) {
  // With a runner at 3.5 this tries 2.5, 3.0 and 3.5 and skips the faster samples.
  for (const float speed : kGhostSpeeds)
    if (speed <= runner_speed && ghost_meeting(maze, path, trigger_index, ghost, speed, runner_speed)) return false;
  return true;
}

}  // namespace content::maze
