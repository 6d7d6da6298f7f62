#pragma once
// The one JSON line a run prints at its end: how the level went, as the exit took it:
//   {"level": 1, "time": 101.5, "clock": "0:01:41", "points": 85, "stars": 3, "hedra": 85}
// An unfinished run shows time 0, an empty clock and 0 stars. In a level the line ends with
// "runner_clear" and "runner_visible": the shares of the level's frames in which the main camera
// showed the runner with every wall standing, and with the walls the sight cut fades opened,
// with two decimals (runner_visibility.hpp says which frames count), or null when no frame
// counted; the menu's line has neither field.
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
