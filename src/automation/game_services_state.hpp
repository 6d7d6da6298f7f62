#pragma once
// The game services as the state dump shows them:
//   {"backend": true, "activated": true, "signed_in": true, "player": "Ada Lovelace",
//    "pending": false, "screen": "leaderboards",
//    "leaderboards": {"hm_lb_level0_times": 95250, "hm_lb_level1_times": null, …},
//    "achievements": ["hm_ach_african_001"],
//    "reported": {"scores": 3, "progress": 1}, "sign_ins": {"asked": 1, "succeeded": 1, "failed": 0},
//    "shown": {"leaderboards": 1, "achievements": 0}, "store_problem": null}
// `leaderboards` is the signed-in player's best on each leaderboard the service lists (null:
// never reported); `achievements` those unlocked; `screen` what the service shows over the game
// ("sign_in", "leaderboards", "achievements"), null when nothing.
#include <nlohmann/json.hpp>

#include "platform/core/fwd.hpp"

namespace automation {

nlohmann::ordered_json game_services_state(hm::World& world);

}  // namespace automation
