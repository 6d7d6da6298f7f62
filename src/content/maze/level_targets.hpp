#pragma once
// What each of the eight mazes has to meet: the map rectangle it fills, the ordinary gems it
// holds, the three-star time its help path is calibrated against, and how far joystick mode
// moves the player forward at the start. The maze generator builds to these figures and the
// content tests hold the committed files to them.
#include <array>

#include "content/maze/maze_file.hpp"

namespace content::maze {

struct LevelTargets {
  int level = 0;  // level index 1..8 (file level{level-1}.txt)
  // The map rectangle: where the map camera may be panned to.
  float x_min = 0, x_max = 0, z_min = 0, z_max = 0;
  int level_points = 0;  // points the level holds; each ordinary gem is worth 5
  float three_star_seconds = 0;
  float joystick_start_z = 0;  // joystick mode starts the player this far along +z
  Theme theme = Theme::Hedge;
  // How far the maze reaches beyond the map rectangle on every side; zero fills the rectangle.
  // Level 2's rectangle is too small for a maze whose best route takes 0.6 of its three-star
  // time (in it the longest route through a real maze takes under half), so its maze is larger.
  // The map camera still shows all of it: even fully zoomed in, its view reaches further than
  // the margin past the point it is panned to.
  float maze_margin = 0;

  int ordinary_gems() const { return level_points / 5; }
  float maze_x_min() const { return x_min - maze_margin; }
  float maze_x_max() const { return x_max + maze_margin; }
  float maze_z_min() const { return z_min - maze_margin; }
  float maze_z_max() const { return z_max + maze_margin; }
};

// The player's normal running speed, world units per second.
inline constexpr float kRunSpeed = 4.5f;
// The help path run at kRunSpeed takes between these fractions of the three-star time: a
// near-optimal run earns three stars, a wandering one fewer.
inline constexpr float kHelpPathMinShare = 0.6f;
inline constexpr float kHelpPathMaxShare = 0.85f;
// Free floor beyond the joystick start before the start line begins.
inline constexpr float kStartLineMargin = 2.0f;

inline constexpr std::array<LevelTargets, 8> kLevelTargets{{
    {1, -13.21f, 21.7f, -36.4f, 68.83f, 100, 150, 19, Theme::Hedge},
    {2, -17.0f, 23.1f, -28.9f, 36.9f, 150, 210, 0, Theme::Desert, 5},
    {3, -21.62f, 30.57f, -39.18f, 39.02f, 200, 210, 5, Theme::Rainy},
    {4, -26.2f, 33.6f, -43.82f, 43.4f, 250, 240, 0, Theme::Circle},
    {5, -27.39f, 41.77f, -48.12f, 47.49f, 300, 360, 0, Theme::Volcano},
    {6, -39.14f, 38.04f, -53.16f, 51.5f, 350, 390, 0, Theme::Ice},
    {7, -40.94f, 45.65f, -55.97f, 55.9f, 400, 570, 0, Theme::Night},
    {8, -47.1f, 50.65f, -60.85f, 61.6f, 450, 240, 0, Theme::Crystal},
}};

// Level index 1..8.
inline const LevelTargets& level_targets(int level) { return kLevelTargets.at(static_cast<std::size_t>(level - 1)); }

}  // namespace content::maze
