#pragma once
// The remote configuration as the state dump shows it:
//   {"dependencies": "available", "service_up": true,
//    "fetch": {"status": "success", "failure_reason": null, "fetch_time": "2026-12-24 23:10:04 UTC",
//              "throttled_until": null, "requests": 1},
//    "source": "server", "origin": "http://127.0.0.1:8000/template.json",
//    "values": {"rconf_ghosts_off": true, "rconf_timer_rmbads": 45, …},
//    "from": {"rconf_ghosts_off": "server", "rconf_timer_rmbads": "server", "rconf_nobanner_global": "defaults", …}}
// `dependencies` is null until a check has ended; `service_up` is `isFirebaseInit`; `status` is
// "pending" before the first fetch has ended; `source` says where the active values came from
// ("server", "cache" or "defaults"), `from` the same key by key.
#include <nlohmann/json.hpp>

#include "platform/core/fwd.hpp"

namespace automation {

nlohmann::ordered_json remote_state(hm::World& world);

}  // namespace automation
