#include "replay/replay_controls.hpp"

namespace replay {

void build_replay_controls(hm::World& /*world*/) {}

}  // namespace replay
