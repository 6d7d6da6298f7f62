#pragma once
// The one JSON line a run prints at its end: how the level went, as the exit took it.
#include <string>

#include "platform/core/world.hpp"

namespace automation {

std::string run_summary(hm::World& world);

}  // namespace automation
