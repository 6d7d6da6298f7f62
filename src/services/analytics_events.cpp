#include "services/analytics_events.hpp"

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/crash_reporter.hpp"

namespace game {

void log_event(hm::World& world, std::string_view name) {
  hm::analytics(world).log_event(name, firebase_init_bfr::isFirebaseInit);
}

void apply_stored_analytics_choice(hm::World& world) {
  const hm::Preferences& prefs = world.prefs();
  if (!prefs.has_key("GDPR_Analytics")) return;
  const bool on = prefs.get_int("GDPR_Analytics") == 1 && prefs.has_key("GDPR_Accept");
  hm::analytics(world).set_collection_enabled(on);
  hm::crash_reporter(world).set_collection_enabled(on);
}

}  // namespace game
