#pragma once
// A whole maze level from its maze file: geometry, player and cameras, clock, exit, pickups,
// the interface with its end panel, music, and the hidden help path the bot and the help
// button use.
#include "content/maze/maze_file.hpp"
#include "platform/core/fwd.hpp"

namespace content {

void build_level(hm::World& world, const maze::Maze& maze);

// The level of this index from data/levels; a file that cannot be read is reported with its
// line and column and leaves the scene empty.
void build_level_from_file(hm::World& world, int level_index);

}  // namespace content
