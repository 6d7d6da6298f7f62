#pragma once
// The one JSON line a run prints at its end: how the level went, as the exit took it:
//   {"level": 1, "time": 101.5, "clock": "0:01:41", "points": 85, "stars": 3, "hedra": 85}
// An unfinished run shows time 0, an empty clock and 0 stars.
#include <string>

#include "platform/core/fwd.hpp"

namespace game {
class EndTimer2;
}

namespace automation {

// The exit of the current scene, or nullptr when it has none.
const game::EndTimer2* find_exit(const hm::World& world);

std::string run_summary(hm::World& world);

}  // namespace automation
