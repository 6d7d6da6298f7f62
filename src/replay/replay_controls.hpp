#pragma once
// The controls of a watched replay, drawn over the game and taking the watcher's whole input
// (hm::ScreenCover "replay"): pause, the four speeds, the scrub bar with the time, the camera
// (the run's own camera or a free one) and the way out. Built by the playback once the level
// stands.
#include "platform/core/fwd.hpp"

namespace replay {

void build_replay_controls(hm::World& world);

}  // namespace replay
