#pragma once
// The state a support request needs: every preference key with its value and the text of every
// interface label by object name, as one JSON object.
#include <string>

#include "platform/core/fwd.hpp"

namespace automation {

std::string state_dump(const hm::World& world);

}  // namespace automation
