#pragma once
// The one JSON line a run prints at its end: how the level went, as the exit took it.
#include <string>

#include "platform/core/world.hpp"

namespace app {

std::string run_summary(hm::World& world);

}  // namespace app
