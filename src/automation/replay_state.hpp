#pragma once
// A watched replay as --dump-state shows it:
//   {"active": true, "paused": false, "speed": 1, "position": 12.34, "length": 101.2,
//    "at_end": false, "mismatch": null, "camera": "run"}
// with, while the free camera draws the picture, where it stands and where it looks
// ("camera": "free", "free_camera": {"position": [x, y, z], "forward": [x, y, z]}).
// Outside a replay only {"active": false}.
#include <nlohmann/json.hpp>

#include "platform/core/fwd.hpp"

namespace automation {

nlohmann::ordered_json replay_state(hm::World& world);

}  // namespace automation
