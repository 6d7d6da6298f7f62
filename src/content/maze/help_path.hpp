#pragma once
// The help path: the shortest walkable route from the spawn to the exit, over the open cells of
// a maze, moving between side neighbours (no diagonal steps). The runner is a capsule, not a
// point, so the route keeps off the walls where a corridor is wide enough: a step into a cell
// that touches a wall (diagonals included) counts as two steps in the search. In a corridor
// three cells wide the route therefore runs down the middle, round corners and wall ends too,
// and only a corridor too narrow for a middle brings it beside a wall. Among equally good
// routes it keeps going straight where it can, so it turns only where the maze makes it.
#include <cstddef>
#include <vector>

#include "content/maze/maze_file.hpp"

namespace content::maze {

struct HelpPath {
  std::vector<Cell> cells;        // every cell from the spawn to the first exit cell, both included
  std::vector<hm::Vec3> points;   // centres of `cells`
  std::vector<hm::Vec3> corners;  // the spawn, each cell where the route turns, the exit cell
  float length = 0;               // world units: steps × cell size
  std::size_t start_line_index = 0;  // index in `cells` of the first start line cell
  // World units from the first start line cell to the exit: the stretch the level clock times.
  float timed_length = 0;
};

// Fails, naming the cell, when the exit cannot be reached from the spawn, or when a route from
// the spawn reaches the exit without crossing the start line.
Result<HelpPath> find_help_path(const Maze& maze);

// The route a runner takes from `from` to `to` by the help path's rule (the cheapest walk with
// steps beside a wall counting double, straight on where that is as good), both ends included;
// empty when no walk leads there.
std::vector<Cell> walking_route(const Maze& maze, Cell from, Cell to);

// Steps of the shortest walk from `from` to each cell (index Maze::index), -1 where no walk leads.
std::vector<int> walking_steps(const Maze& maze, Cell from);

}  // namespace content::maze
