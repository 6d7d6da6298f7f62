#pragma once
// What a bot remembers between the runs of a level, and the way it runs a level again after a
// ghost made it restart.
//
// A ghost that catches the runner with under 20 points leaves only the restart (with no video).
// Run the same way again, the same ghost would catch it at the same place with the same points,
// for ever. So the bot notes, at the restart, which release trigger let that ghost out and how
// many gems it lacked, and on the next run of the level it fetches that many more gems from the
// side passages before it crosses the trigger: the ghost is still hidden then, and meets the
// runner where it did before, now with the points to pay. Each restart at the same trigger adds
// what was still missing, so the gems fetched only grow; once the side passages before the
// trigger have no more to give, the plan says so and the bot stops restarting.
#include <cstddef>
#include <optional>
#include <vector>

#include "content/maze/help_path.hpp"
#include "content/maze/maze_file.hpp"
#include "platform/core/math.hpp"

namespace automation {

// Gems to fetch off the route before reaching route index `before` (a release trigger).
struct Fetch {
  std::size_t before = 0;
  int gems = 0;
  bool operator==(const Fetch&) const = default;
};

class RunMemory {
public:
  // A ghost released at route index `trigger` of level `level` caught the runner with `points`
  // and the bot restarts: the next run fetches the gems it lacked before that trigger.
  void restarted(int level, std::size_t trigger, int points);
  // What to fetch on the next run of `level`, by trigger along the route.
  std::vector<Fetch> fetches(int level) const;
  // Restarts of `level` so far.
  int restarts(int level) const;

private:
  struct Entry {
    int level;
    Fetch fetch;
  };
  std::vector<Entry> entries_;
  std::vector<int> restarts_;  // by level index
};

struct DetourPlan {
  std::vector<content::maze::Cell> cells;  // the whole route, spawn to exit
  std::vector<hm::Vec3> corners;           // spawn, every turn (a dead end's turn-around too), exit
  std::vector<content::maze::Cell> fetched;  // the gems the detours take, in the order taken
  bool complete = true;  // every fetch found its gems
  std::vector<std::size_t> short_before;  // the triggers of the fetches that did not
};

// The help path with detours to the nearest gems off it: for each fetch, the cheapest gems to
// reach from a route cell before its trigger and back, keeping a cell clear of the route from
// the trigger on (so neither the trigger nor the exit is touched on the way). A gem serves one fetch only.
DetourPlan plan_detours(const content::maze::Maze& maze, const content::maze::HelpPath& path, std::vector<Fetch> fetches);

// The corners of a route of cells: its first cell, each cell where it changes direction, its
// last cell.
std::vector<hm::Vec3> corners_of(const content::maze::Maze& maze, const std::vector<content::maze::Cell>& cells);

// The route index of the cell of `path` nearest `position` on the ground.
std::size_t nearest_route_index(const content::maze::HelpPath& path, const hm::Vec3& position);

// The route index of the last release trigger at or before route index `k`, if any.
std::optional<std::size_t> trigger_before(const content::maze::Maze& maze, const content::maze::HelpPath& path,
                                          std::size_t k);

}  // namespace automation
