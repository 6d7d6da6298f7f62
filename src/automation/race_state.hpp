#pragma once
// The race against the level's best run as the state dump shows it:
//   {"checkpoints": [[x, y, z], …], "times": [3.52, …], "splits": [{"checkpoint": 0,
//    "difference": -0.12, "text": "-0.12"}, …], "split_shown": "-0.12",
//    "shadow": {"position": [x, y, z], "time": 3.61, "running": true}}
// `checkpoints` the level's checkpoints in route order (empty outside a level), `times` the
// timer's readings at those passed so far, `splits` every split made against the best run,
// `split_shown` the split on the HUD now (null when none), `shadow` null when the level has no
// shadow runner, else where it stands and the timer time it shows. Positions to the centimetre,
// times to the millisecond.
#include <nlohmann/json.hpp>

#include "platform/core/fwd.hpp"

namespace automation {

nlohmann::ordered_json race_state(const hm::World& world);

}  // namespace automation
