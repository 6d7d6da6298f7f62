#pragma once
// The race against the level's best run as the state dump shows it:
//   {"checkpoints": [[x, y, z], …], "times": [3.52, …], "splits": [{"checkpoint": 0,
//    "difference": -0.12, "text": "-0.12"}, …], "split_shown": "-0.12",
//    "shadow": {"position": [x, y, z], "time": 3.61, "running": true,
//               "screen": [[x, y] feet, [x, y] centre, [x, y] head]}}
// `checkpoints` the level's checkpoints in route order (empty outside a level), `times` the
// timer's readings at those passed so far, `splits` every split made against the best run,
// `split_shown` the split on the HUD now (null when none), `shadow` null when the level has no
// shadow runner, else where it stands, the timer time it shows, whether it runs, and where the
// main camera shows it (pixels from the picture's top left, as in a screenshot; null without a
// live main camera). Positions to the centimetre, times to the millisecond.
#include <nlohmann/json.hpp>

#include "platform/core/fwd.hpp"

namespace automation {

nlohmann::ordered_json race_state(hm::World& world);

}  // namespace automation
