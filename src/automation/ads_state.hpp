#pragma once
// The ad network as the state dump shows it:
//   {"initialised": ["rewarded_video", "banner", "interstitial"], "repeated_init": [],
//    "consent": true, "metadata": {"do_not_sell": "false"}, "paused": false,
//    "banner": {"loads": 1, "loaded": true, "shown": true, "hidden": false, "position": "top"},
//    "interstitial": {"loads": 2, "ready": false, "shown": 1},
//    "rewarded": {"available": true, "shows": 1, "grants": 1, "granted": ["Rewarded_ContinueLevel"],
//                 "duplicates_dropped": 0},
//    "showing": null}
// `consent` is null until the game set it; `shown` whether the strip is on screen now;
// `showing` "interstitial" or "rewarded_video" while a full-screen ad covers the game.
#include <nlohmann/json.hpp>

#include "platform/core/fwd.hpp"

namespace automation {

nlohmann::ordered_json ads_state(hm::World& world);

}  // namespace automation
