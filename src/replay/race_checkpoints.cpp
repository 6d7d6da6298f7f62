#include "replay/race_checkpoints.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace replay {

const RaceCheckpoints* race_checkpoints(const hm::World& world) {
  for (const auto& object : world.objects()) {
    if (const auto* checkpoints = object->get<RaceCheckpoints>()) return checkpoints;
  }
  return nullptr;
}

}  // namespace replay
