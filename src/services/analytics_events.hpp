#pragma once
// How the game logs an analytics event: only once the analytics service has been started (after
// consent and the remote settings, which set `isFirebaseInit`); before that the event is dropped,
// though the run's event record still lists it as dropped. While the player has switched
// analytics off the service discards what it is handed (the record says so too).
#include <string_view>

#include "platform/core/fwd.hpp"
#include "services/firebase_init_bfr.hpp"

namespace game {

void log_event(hm::World& world, std::string_view name);

}  // namespace game
