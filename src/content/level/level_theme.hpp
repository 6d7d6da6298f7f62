#pragma once
// The look of a maze theme: surfaces (floors always set off from the walls), sky, light and fog. Its music is the sound player's
// choice, by level index.
#include <optional>

#include "content/maze/maze_file.hpp"
#include "platform/core/component.hpp"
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

// On the map camera: the theme's distance fog is for the runner's view, so while the map (high
// above the maze) is open the fog is lifted, and it comes back when the map closes. Without this
// a thick fog (the rainy level's) drowns the whole map.
class MapViewLiftsFog : public hm::Component {
public:
  void on_enable() override;
  void on_disable() override;

private:
  std::optional<hm::Fog> lifted_;  // the fog it lifted, while the map is open
};

}  // namespace content
