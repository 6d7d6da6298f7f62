#include "content/maze/help_path.hpp"

#include <array>
#include <deque>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace content::maze {

namespace {

// Forward first, so the route out of the spawn prefers running ahead.
constexpr std::array<Cell, 4> kSteps{{{0, 1}, {1, 0}, {-1, 0}, {0, -1}}};

Cell step(Cell c, Cell d) { return {c.col + d.col, c.row + d.row}; }

bool is_start_line(const Maze& maze, Cell c) { return maze.tile(c) == Tile::StartLine; }

// Cost of stepping into a cell: 1 in the clear, 2 beside a wall.
int entry_cost(const Maze& maze, Cell c) {
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc)
      if (!maze.walkable({c.col + dc, c.row + dr})) return 2;
  return 1;
}

// Cheapest cost from each cell to the nearest of `targets`, walking; -1 where none is reachable.
std::vector<int> costs_to(const Maze& maze, const std::vector<Cell>& targets) {
  std::vector<int> cost(maze.tiles.size(), -1);
  using Item = std::pair<int, std::size_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  for (const Cell t : targets) {
    if (!maze.walkable(t)) continue;
    cost[maze.index(t)] = 0;
    open.push({0, maze.index(t)});
  }
  const auto cols = static_cast<std::size_t>(maze.columns);
  while (!open.empty()) {
    const auto [d, i] = open.top();
    open.pop();
    if (d != cost[i]) continue;
    const Cell u{static_cast<int>(i % cols), static_cast<int>(i / cols)};
    const int w = entry_cost(maze, u);  // stepping from a neighbour into u
    for (const Cell s : kSteps) {
      const Cell v = step(u, s);
      if (!maze.walkable(v)) continue;
      const std::size_t vi = maze.index(v);
      if (cost[vi] == -1 || d + w < cost[vi]) {
        cost[vi] = d + w;
        open.push({d + w, vi});
      }
    }
  }
  return cost;
}

// Breadth-first steps from every cell of `sources`; `passable` decides which cells may be entered.
template <class Passable>
std::vector<int> steps_from(const Maze& maze, const std::vector<Cell>& sources, Passable&& passable) {
  std::vector<int> steps(maze.tiles.size(), -1);
  std::deque<Cell> queue;
  for (const Cell s : sources) {
    if (!maze.walkable(s) || steps[maze.index(s)] == 0) continue;
    steps[maze.index(s)] = 0;
    queue.push_back(s);
  }
  while (!queue.empty()) {
    const Cell c = queue.front();
    queue.pop_front();
    for (const Cell d : kSteps) {
      const Cell n = step(c, d);
      if (!maze.walkable(n) || steps[maze.index(n)] != -1 || !passable(n)) continue;
      steps[maze.index(n)] = steps[maze.index(c)] + 1;
      queue.push_back(n);
    }
  }
  return steps;
}

// Walks downhill on `cost` from `from` until a cell of cost 0, straight on where that is as good,
// else by the first side step in kSteps order that is. Calls `turned(cell)` at every turn.
template <class Turned>
std::vector<Cell> walk_downhill(const Maze& maze, const std::vector<int>& cost, Cell from, Turned&& turned) {
  std::vector<Cell> cells{from};
  Cell here = from;
  Cell heading = kSteps[0];
  while (cost[maze.index(here)] > 0) {
    const std::array<Cell, 5> order{heading, kSteps[0], kSteps[1], kSteps[2], kSteps[3]};
    for (const Cell d : order) {
      const Cell n = step(here, d);
      if (maze.walkable(n) && cost[maze.index(n)] >= 0 && cost[maze.index(n)] + entry_cost(maze, n) == cost[maze.index(here)]) {
        if (cells.size() > 1 && !(d == heading)) turned(here);
        heading = d;
        here = n;
        break;
      }
    }
    cells.push_back(here);
  }
  return cells;
}

}  // namespace

std::vector<Cell> walking_route(const Maze& maze, Cell from, Cell to) {
  if (!maze.walkable(from) || !maze.walkable(to)) return {};
  const std::vector<int> cost = costs_to(maze, {to});
  if (cost[maze.index(from)] < 0) return {};
  return walk_downhill(maze, cost, from, [](Cell) {});
}

std::vector<int> walking_steps(const Maze& maze, Cell from) {
  return steps_from(maze, {from}, [](Cell) { return true; });
}

Result<HelpPath> find_help_path(const Maze& maze) {
  std::vector<Cell> exits;
  for (const auto& p : maze.exit.cells) exits.push_back(p.cell);
  const Cell spawn = maze.spawn.cell;

  // Cost to the nearest exit cell from everywhere; the route then walks downhill from the spawn.
  const std::vector<int> to_exit = costs_to(maze, exits);
  if (to_exit[maze.index(spawn)] < 0)
    return maze.error_at(exits.front(), "the exit cannot be reached from the spawn");

  const std::vector<int> around = steps_from(maze, {spawn}, [&](Cell c) { return !is_start_line(maze, c); });
  for (const Cell e : exits)
    if (around[maze.index(e)] >= 0)
      return maze.error_at(e, "the exit can be reached from the spawn without crossing the start line");

  HelpPath path;
  path.cells = walk_downhill(maze, to_exit, spawn, [&](Cell turn) { path.corners.push_back(maze.centre(turn)); });
  const Cell here = path.cells.back();

  path.corners.insert(path.corners.begin(), maze.centre(spawn));
  path.corners.push_back(maze.centre(here));
  for (const Cell c : path.cells) path.points.push_back(maze.centre(c));
  path.length = static_cast<float>(path.cells.size() - 1) * maze.cell;
  for (std::size_t i = 0; i < path.cells.size(); ++i) {
    if (is_start_line(maze, path.cells[i])) {
      path.start_line_index = i;
      break;
    }
  }
  path.timed_length = static_cast<float>(path.cells.size() - 1 - path.start_line_index) * maze.cell;
  return path;
}

}  // namespace content::maze
