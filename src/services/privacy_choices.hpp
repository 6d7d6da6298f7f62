#pragma once
// The player's two privacy choices, personalised ads and analytics, as the services get them:
// personalised ads set the ad network's consent and its "do_not_sell" metadata; analytics
// switches the analytics service's and the crash reporter's collection. The stored choices
// ("GDPR_PersonalAds", "GDPR_Analytics", 1 or 0) are applied again at every start, before any
// service starts, so a choice made once holds after a restart.
#include "platform/core/fwd.hpp"

namespace game {

inline constexpr const char* kConsentKey = "GDPR_Accept";
inline constexpr const char* kConsentCode = "gacc";
inline constexpr const char* kPersonalAdsKey = "GDPR_PersonalAds";
inline constexpr const char* kAnalyticsChoiceKey = "GDPR_Analytics";

void apply_personal_ads_choice(hm::World& world, bool personal);
void apply_analytics_choice(hm::World& world, bool on);

// With consent recorded, applies each stored choice (a missing one is left to the services'
// own defaults).
void apply_stored_privacy_choices(hm::World& world);

}  // namespace game
