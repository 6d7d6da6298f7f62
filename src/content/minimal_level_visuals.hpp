#pragma once
// What the minimal level looks like: a gravel path between hedges under a blue sky, a striped
// start line, spinning gems over the score pads, a golden gate at the exit, the runner, a
// camera that follows it, the sun and a little haze. Call after build_minimal_level; it finds
// the level's objects by name and dresses them (objects it does not find are skipped).
#include "platform/core/math.hpp"
#include "platform/core/fwd.hpp"

namespace content {

void add_minimal_level_visuals(hm::World& world);

// Base colours of the level's surfaces (before light and texture), for tests that look at a
// picture of it.
inline constexpr hm::Color kPathColor{0.93f, 0.80f, 0.56f, 1};
inline constexpr hm::Color kHedgeColor{0.7f, 1.0f, 0.7f, 1};

}  // namespace content
