/*
 * Hands the event to the world's analytics service together with the value isFirebaseInit has at
 * that moment.
 */
#include "services/analytics_events.hpp"

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/crash_reporter.hpp"

namespace game {

void log_event(hm::World& world, std::string_view name) {
  hm::analytics(world).log_event(name, firebase_init_bfr::isFirebaseInit);
}

}  // namespace game
