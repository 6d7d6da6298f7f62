#pragma once
// The look of a maze theme: surfaces (floors always set off from the walls), sky, light and fog. Its music is the sound player's
// choice, by level index.
#include "content/maze/maze_file.hpp"
#include "platform/core/math.hpp"
#include "platform/render/light.hpp"
#include "platform/render/material.hpp"

namespace content {

struct LevelTheme {
  hm::Material wall;
  hm::Material grass;
  hm::Material sidewalk;
  hm::Material ground;  // under everything, beyond the walls
  hm::Sky sky;  // fog takes the horizon colour, so the far maze fades into the sky
  hm::Color ambient;
  hm::Color sun;
  float fog_end = 0;  // distance at which fog hides everything; 0: no fog
};

const LevelTheme& level_theme(maze::Theme theme);

}  // namespace content
