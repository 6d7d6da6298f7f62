#pragma once
// Consent as the state dump shows it:
//   {"status": "Obtained", "can_request_ads": true, "dialog": false,
//    "choices": {"personalised_ads": true, "analytics": false},
//    "recorded": {"GDPR_Accept": true, "GDPR_PersonalAds": 1, "GDPR_Analytics": 0},
//    "updates": 1, "forms": 1, "privacy_forms": 0,
//    "errors": {"update": null, "form": null, "privacy": null},
//    "cmp_checked": true, "consent_failed": false,
//    "splash": {"shown": true, "done": false, "showing": true}}
// `status` the consent service's; `dialog` whether a form of it is on screen; `choices` what the
// form reported (null when it reports none); `recorded` the stored keys (null for a missing
// one); the splash's run flags and whether its picture is up now.
#include <nlohmann/json.hpp>

#include "platform/core/fwd.hpp"

namespace automation {

nlohmann::ordered_json consent_state(hm::World& world);

}  // namespace automation
