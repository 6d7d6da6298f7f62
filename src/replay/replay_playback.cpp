#include "replay/replay_playback.hpp"

#include "platform/core/world.hpp"

namespace replay {

std::string ReplayPlayback::start(hm::World& /*world*/, content::replay::RunReplay /*replay*/, PlaybackOrigin /*origin*/) {
  return "replays cannot be played yet";
}

void ReplayPlayback::play_frame(hm::World& world, float display_delta, bool /*one_frame*/) { world.step_frame(display_delta); }

void ReplayPlayback::seek(hm::World& /*world*/, double /*seconds*/) {}

void ReplayPlayback::stop(hm::World& /*world*/) { active_ = false; }

ReplayPlayback& replay_playback(hm::World& world) { return world.system<ReplayPlayback>(); }

}  // namespace replay
