#pragma once
// The rewarded videos as the state dump shows them:
//   {"myRewardIs": "extrapoints", "awaiting": false, "handler": true}
// `myRewardIs` the reward kind the last show request stored ("" before any), `awaiting` whether
// that request's reward is still to come (one reward is granted per request), `handler` whether
// the rewarded-video handler listens to the ad network (false before the network starts and on
// the excepted device).
#include <nlohmann/json.hpp>

#include "platform/core/fwd.hpp"

namespace automation {

nlohmann::ordered_json rewards_state(hm::World& world);

}  // namespace automation
