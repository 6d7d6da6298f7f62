#include "services/game_launcher_counter.hpp"

#include <limits>

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {

void GameLauncherCounter::on_create() { owner_ = hm::claim_surviving_instance(Instance, *this); }

void GameLauncherCounter::on_first_frame() {
  if (!owner_) return;
  const std::int32_t before = prefs().get_int(kTimesLaunchedKey, 0);
  // A count at the top of the range stays there rather than wrapping round to negative.
  launchCount = before < std::numeric_limits<std::int32_t>::max() ? before + 1 : before;
  prefs().set_int(kTimesLaunchedKey, launchCount);
}

}  // namespace game
