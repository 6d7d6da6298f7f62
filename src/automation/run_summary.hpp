#pragma once
// The one JSON line a run prints at its end: how the level went, as the exit took it:
//   {"level": 1, "time": 101.5, "clock": "0:01:41", "points": 85, "stars": 3, "hedra": 85}
// An unfinished run shows time 0, an empty clock and 0 stars. In a level the line ends with
// "runner_visible": the share of the level's frames in which the main camera saw the runner,
// with two decimals (runner_visibility.hpp says which frames count), or null when no frame
// counted; the menu's line has no such field.
#include <string>

#include "platform/core/fwd.hpp"

namespace game {
class EndTimer2;
}

namespace automation {

class RunnerVisibility;

// The exit of the current scene, or nullptr when it has none.
const game::EndTimer2* find_exit(const hm::World& world);

std::string run_summary(hm::World& world, const RunnerVisibility* visibility = nullptr);

}  // namespace automation
