#pragma once
// How the game logs an analytics event: only once the analytics service has been started (after
// consent and the remote settings, which set `isFirebaseInit`); before that the event is dropped,
// though the run's event record still lists it as not sent.
#include <string_view>

#include "platform/core/fwd.hpp"
#include "platform/core/process_state.hpp"

namespace game {

struct firebase_init_bfr {
  static inline hm::Static<bool> isFirebaseInit{false};
};

void log_event(hm::World& world, std::string_view name);

}  // namespace game
