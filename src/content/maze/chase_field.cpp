/*
 * Keeps one table of walking distances to a target, filled by aim_at, and lets next_step walk down
 * it by comparing neighbours through steps_from.
 */
#include "content/maze/chase_field.hpp"

#include <array>

#include "content/maze/help_path.hpp"

namespace content::maze {
namespace {

constexpr std::array<Cell, 4> kSides{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};

}  // namespace

bool ChaseField::aim_at(Cell target) {
  if (target_ && target_->col == target.col && target_->row == target.row) return false;
  target_ = target;
  steps_ = walking_steps(*maze_, target);
  return true;
}

int ChaseField::steps_from(Cell from) const {
  if (steps_.empty() || !maze_->contains(from)) return -1;
  return steps_[maze_->index(from)];
}

std::optional<Cell> ChaseField::next_step(Cell from) const {
  const int here = steps_from(from);
  // Zero must stop here too: on the target, here - 1 is -1, which would match a blocked or outside
  // neighbour and send the walker into it.
  if (here <= 0) return std::nullopt;
  for (const Cell side : kSides) {
    const Cell next{from.col + side.col, from.row + side.row};
    if (steps_from(next) == here - 1) return next;
  }
  return std::nullopt;  // not reached: a cell at distance d > 0 has a neighbour at d - 1
}

}  // namespace content::maze
