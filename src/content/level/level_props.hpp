#pragma once
// The maze's props (trees, rocks, lamps, flowers): what each decoration of the maze file looks
// like in its level's theme, and the collider of the solid ones; on the lava level, embers.
#include <optional>
#include <vector>

#include "content/level/level_theme.hpp"
#include "content/maze/maze_file.hpp"
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/material.hpp"

namespace content {

// A decoration's look in a theme: a prop mesh and the material of each of its slots, and the
// colour of the light a lamp throws on the floor, if it throws any.
struct PropLook {
  const char* mesh = nullptr;
  std::vector<hm::Material> materials;
  std::optional<hm::Color> light_pool;
};

PropLook prop_look(maze::Tile kind, maze::Theme theme);
// How high a solid decoration's collider reaches (it always fills its cell across); 0 for the
// ones the runner passes through.
float collider_height(maze::Tile kind);

inline constexpr float kLightPoolRadius = 1.6f;
inline constexpr int kEmberCount = 40;

// Drifts its embers up and round in a box of 2 × half_width across (centred a little ahead of
// the main camera) and `height` high above `floor_y`, wrapping round at the sides and the top.
class EmberDrift : public hm::Component {
public:
  std::vector<hm::Transform*> embers;  // children of this object, each a glowing spark
  float floor_y = 0;
  float half_width = 9;
  float height = 5;
  float rise = 0.9f;  // world units per second, on average

  void on_frame() override;
};

void build_level_props(hm::World& world, hm::Object& root, const maze::Maze& maze, const LevelTheme& theme);

}  // namespace content
