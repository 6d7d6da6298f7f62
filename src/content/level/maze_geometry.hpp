#pragma once
// The static part of a level made from its maze: the ground, the floors (tagged "sidewalk"
// where the maze says so, for the footsteps), the walls (tagged "StopMovement", so a running
// character stops against them) and the decorations.
//
// Neighbouring wall cells of a row become one box, so a large maze is a few hundred colliders
// and a handful of draw batches rather than thousands of each.
#include "content/level/level_theme.hpp"
#include "content/maze/maze_file.hpp"
#include "platform/core/fwd.hpp"

namespace content {

void build_maze_geometry(hm::World& world, const maze::Maze& maze, const LevelTheme& theme);

}  // namespace content
