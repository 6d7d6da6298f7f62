/*
 * Turns each yes-or-no choice into calls on the world's services. The two setters act at once and
 * store nothing; the stored pass reads the preferences and goes through those same setters.
 */
#include "services/privacy_choices.hpp"

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/crash_reporter.hpp"

namespace game {

void apply_personal_ads_choice(hm::World& world, bool personal) {
  hm::AdNetwork& ads = hm::ad_network(world);
  ads.set_consent(personal);
  ads.set_metadata("do_not_sell", personal ? "false" : "true");
}

void apply_analytics_choice(hm::World& world, bool on) {
  hm::analytics(world).set_collection_enabled(on);
  hm::crash_reporter(world).set_collection_enabled(on);
}

void apply_stored_privacy_choices(hm::World& world) {
  hm::Preferences& store = world.prefs();
  if (!store.has_key(kConsentKey)) return;
  // Any stored value but 1 counts as a refusal, whereas a missing key makes no call.
  if (store.has_key(kPersonalAdsKey)) apply_personal_ads_choice(world, store.get_int(kPersonalAdsKey) == 1);
  if (store.has_key(kAnalyticsChoiceKey)) apply_analytics_choice(world, store.get_int(kAnalyticsChoiceKey) == 1);
}

}  // namespace game
