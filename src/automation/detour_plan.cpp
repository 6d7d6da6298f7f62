/*
 * Keeps a tally of the gems lacking at each release trigger and turns it into a longer route for
 * the next run. RunMemory adds up the shortfalls, and its fetches() are the input of
 * plan_detours(), which walls off the route from each trigger on, picks the nearest gems still
 * reachable and splices a trip there and back into the help path. Triggers, junctions and fetches
 * are all given as indices into path.cells, so they hold only for the path they were made from.
 */
#include "automation/detour_plan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace automation {

namespace maze = content::maze;
using maze::Cell;

// `level` must not be negative, as it indexes restarts_ directly; the list grows to fit, with 0
// for levels skipped.
void RunMemory::restarted(int level, std::size_t trigger, int points) {
  if (level >= static_cast<int>(restarts_.size())) restarts_.resize(static_cast<std::size_t>(level) + 1, 0);
  ++restarts_[static_cast<std::size_t>(level)];
  // The shortfall to 20 in steps of 5, rounded up: 12 points give (8 + 4) / 5 = 2 gems, 0 points
  // give 4. The floor of 1 makes each restart ask for more than the last, even with 20 points or
  // more.
  const int lacking = std::max(1, (20 - points + 4) / 5);
  for (Entry& e : entries_) {
    if (e.level == level && e.fetch.before == trigger) {
      e.fetch.gems += lacking;
      return;
    }
  }
  entries_.push_back({level, {trigger, lacking}});
}

std::vector<Fetch> RunMemory::fetches(int level) const {
  std::vector<Fetch> out;
  for (const Entry& e : entries_)
    if (e.level == level) out.push_back(e.fetch);
  std::sort(out.begin(), out.end(), [](const Fetch& a, const Fetch& b) { return a.before < b.before; });
  return out;
}

int RunMemory::restarts(int level) const {
  return level >= 0 && level < static_cast<int>(restarts_.size()) ? restarts_[static_cast<std::size_t>(level)] : 0;
}

std::vector<hm::Vec3> corners_of(const maze::Maze& m, const std::vector<Cell>& cells) {
  std::vector<hm::Vec3> corners;
  if (cells.empty()) return corners;
  corners.push_back(m.centre(cells.front()));
  for (std::size_t i = 1; i + 1 < cells.size(); ++i) {
    const Cell a = cells[i - 1], b = cells[i], c = cells[i + 1];
    // A corner is where the step in differs from the step out. A dead end counts as well: +1
    // column followed by -1 differs, so the turn-around is kept.
    if (b.col - a.col != c.col - b.col || b.row - a.row != c.row - b.row) corners.push_back(m.centre(b));
  }
  if (cells.size() > 1) corners.push_back(m.centre(cells.back()));
  return corners;
}

// Height is ignored. On a tie the earlier index wins, and a path without points gives 0.
std::size_t nearest_route_index(const maze::HelpPath& path, const hm::Vec3& position) {
  std::size_t best = 0;
  float nearest = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < path.points.size(); ++i) {
    const float d = std::hypot(path.points[i].x - position.x, path.points[i].z - position.z);
    if (d < nearest) {
      nearest = d;
      best = i;
    }
  }
  return best;
}

std::optional<std::size_t> trigger_before(const maze::Maze& m, const maze::HelpPath& path, std::size_t k) {
  // Starts at `k`, cut to the last cell, and counts down to 0 inclusive; testing before the
  // decrement keeps the unsigned index from wrapping. The path needs at least one cell.
  for (std::size_t i = std::min(k, path.cells.size() - 1) + 1; i-- > 0;)
    if (m.tile(path.cells[i]) == maze::Tile::GhostRelease) return i;
  return std::nullopt;
}

DetourPlan plan_detours(const maze::Maze& m, const maze::HelpPath& path, std::vector<Fetch> fetches) {
  // Earlier triggers choose first: they have fewer route cells to branch off from, and a later
  // fetch can still use what they leave.
  std::sort(fetches.begin(), fetches.end(), [](const Fetch& a, const Fetch& b) { return a.before < b.before; });
  std::vector<bool> on_route(m.tiles.size(), false);
  for (const Cell c : path.cells) on_route[m.index(c)] = true;
  // A detour for a fetch keeps clear of the route from the fetch's trigger on, a cell to every
  // side (a ghost let out early would hunt the runner in a dead end, and the exit ends the level).
  const auto closed_from = [&](std::size_t before) {
    maze::Maze closed = m;
    for (std::size_t k = before; k < path.cells.size(); ++k)
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const Cell c{path.cells[k].col + dc, path.cells[k].row + dr};
          if (closed.contains(c)) closed.tiles[closed.index(c)] = maze::Tile::Wall;
        }
    return closed;
  };

  struct Detour {
    std::size_t junction;
    std::vector<Cell> out;  // from the junction to the gem
  };
  std::vector<Detour> detours;
  std::vector<bool> taken(m.tiles.size(), false);
  DetourPlan plan;
  for (const Fetch& f : fetches) {
    const maze::Maze closed = closed_from(f.before);
    struct Option {
      std::size_t junction;
      int steps;
      Cell gem;
    };
    std::vector<Option> options;
    for (const auto& gem : m.gems) {
      // Gems on the route are picked up without a detour, and `taken` spans all fetches, so one
      // gem is not counted for two.
      if (on_route[m.index(gem.cell)] || taken[m.index(gem.cell)]) continue;
      // Measured once from the gem, which gives the distance to every candidate junction in one
      // go.
      const std::vector<int> steps = maze::walking_steps(closed, gem.cell);
      std::optional<Option> best;
      for (std::size_t j = 0; j < f.before && j < path.cells.size(); ++j) {
        const int s = steps[m.index(path.cells[j])];
        // Cells just before the trigger can be walled too, being within a cell of it, so a
        // junction must still be walkable. On equal steps the earliest junction stays.
        if (s >= 0 && closed.walkable(path.cells[j]) && (!best || s < best->steps)) best = Option{j, s, gem.cell};
      }
      if (best) options.push_back(*best);
    }
    std::sort(options.begin(), options.end(), [](const Option& a, const Option& b) { return a.steps < b.steps; });
    int found = 0;
    for (const Option& o : options) {
      if (found == f.gems) break;
      auto out = maze::walking_route(closed, path.cells[o.junction], o.gem);
      if (out.empty()) continue;
      taken[m.index(o.gem)] = true;
      detours.push_back({o.junction, std::move(out)});
      ++found;
    }
    // The detours that were found stay in the plan even when they are too few.
    if (found < f.gems) {
      plan.complete = false;
      plan.short_before.push_back(f.before);
    }
  }
  // The splice below walks route and detours side by side, so they must be in junction order;
  // stable, so detours from one junction keep the order they were chosen in.
  std::stable_sort(detours.begin(), detours.end(), [](const Detour& a, const Detour& b) { return a.junction < b.junction; });

  std::size_t next = 0;
  for (std::size_t k = 0; k < path.cells.size(); ++k) {
    plan.cells.push_back(path.cells[k]);
    for (; next < detours.size() && detours[next].junction == k; ++next) {
      const auto& out = detours[next].out;
      // `out` starts at the junction, which is already in the route, so it is skipped: for J, A, G
      // this adds A, G and the next line adds A, J. The runner is back at J before the route goes
      // on.
      plan.cells.insert(plan.cells.end(), out.begin() + 1, out.end());        // there
      plan.cells.insert(plan.cells.end(), out.rbegin() + 1, out.rend());      // and back
      plan.fetched.push_back(out.back());
    }
  }
  plan.corners = corners_of(m, plan.cells);
  return plan;
}

}  // namespace automation
