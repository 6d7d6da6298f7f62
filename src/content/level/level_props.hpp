#pragma once
// The maze's props (trees, rocks, lamps, flowers): what each decoration of the maze file looks
// like in its level's theme, and the collider of the solid ones.
#include "content/level/level_theme.hpp"
#include "content/maze/maze_file.hpp"
#include "platform/core/fwd.hpp"

namespace content {

void build_level_props(hm::World& world, hm::Object& root, const maze::Maze& maze, const LevelTheme& theme);

}  // namespace content
