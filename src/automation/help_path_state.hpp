#pragma once
// The help path as the state dump shows it:
//   {"credits": 2, "showing": false, "visible": false, "button": "x 2"}
// `credits` the stored count, `showing` from the press until the blinks end, `visible` whether
// the path is on the floor this frame (off in the blinks' dark halves), `button` what the
// help-path button says ("x 2", "GET\nMORE!"), null while it is hidden or the scene has none.
#include <nlohmann/json.hpp>

#include "platform/core/fwd.hpp"

namespace automation {

nlohmann::ordered_json help_path_state(hm::World& world);

}  // namespace automation
