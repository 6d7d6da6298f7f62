#pragma once
// The smallest level there is, built in code: a straight lane with a floor and two side walls,
// the start line, two score pads and the exit. It is the test bed of the level clock, the points
// and the exit, and what the game shows until the mazes exist.
#include "platform/core/fwd.hpp"

namespace content {

struct MinimalLevelLayout {
  float start_line_z = 5;
  float exit_z = 25;
  float pad_z[2] = {10, 15};
  float lane_half_width = 3;
};

inline constexpr MinimalLevelLayout kMinimalLevel{};

struct MinimalLevelOptions {
  bool auto_run = false;  // the player walks the lane by itself (demo and smoke runs)
  float run_speed = 4.5f;
};

void build_minimal_level(hm::World& world, const MinimalLevelOptions& options = {});

}  // namespace content
