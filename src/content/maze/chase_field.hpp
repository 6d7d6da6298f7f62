#pragma once
// How ghosts find the runner: the walking distance from the runner's cell to every open cell of
// the maze (side steps over floors, never through a wall or a solid decoration), made again only
// when the runner enters another cell. A ghost anywhere takes the neighbouring cell one step
// nearer, so every ghost follows a shortest corridor path, and all the ghosts of a level share
// one field: the search costs once per cell the runner crosses, a ghost's step a lookup.
#include <optional>
#include <vector>

#include "content/maze/maze_file.hpp"

namespace content::maze {

class ChaseField {
public:
  explicit ChaseField(const Maze& maze) : maze_(&maze) {}

  // Aims the field at `target` (the runner's cell). The search runs again only when the target
  // changed; true when it did.
  bool aim_at(Cell target);
  // The target aimed at last, or none before the first aim.
  const std::optional<Cell>& target() const { return target_; }

  // Steps of the shortest walk from `from` to the target; -1 where no walk leads, outside the
  // grid, on a blocked cell, or before the first aim.
  int steps_from(Cell from) const;
  // The side neighbour of `from` one step nearer the target; none on the target itself, where
  // no walk leads or before the first aim. Among equal neighbours the first of forward (+row),
  // right (+col), back, left, so the choice never flickers from step to step.
  std::optional<Cell> next_step(Cell from) const;

private:
  const Maze* maze_;
  std::optional<Cell> target_;
  std::vector<int> steps_;  // per cell (Maze::index), as walking_steps gives them
};

}  // namespace content::maze
