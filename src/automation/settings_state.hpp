#pragma once
// The build settings in effect, for --dump-state: {"ads.app_key": "4d617a65", "ads.fill.banner": 1, …}
// by dotted key in key order, so a script can see that its --set took.
#include <nlohmann/json.hpp>

#include "platform/core/fwd.hpp"

namespace automation {

nlohmann::ordered_json settings_state(hm::World& world);

}  // namespace automation
