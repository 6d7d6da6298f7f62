#include "platform/ui/screen_cover.hpp"

#include "platform/core/world.hpp"
#include "platform/services/ad_network.hpp"

namespace hm {

void ScreenCover::set(std::string_view owner, bool covering) {
  if (covering) {
    owners_.emplace(owner);
  } else if (auto it = owners_.find(owner); it != owners_.end()) {
    owners_.erase(it);
  }
}

ScreenCover& screen_cover(World& world) { return world.system<ScreenCover>(); }

bool game_covered(World& world) { return ad_network(world).full_screen().has_value() || screen_cover(world).covered(); }

}  // namespace hm
