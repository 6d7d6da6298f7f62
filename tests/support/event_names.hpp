#pragma once
// The analytics events a World logged, by name and in order, whatever became of them.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/services/analytics.hpp"

namespace hm::testing {

inline std::vector<std::string> event_names(World& world) {
  std::vector<std::string> names;
  for (const LoggedEvent& e : analytics(world).events()) names.push_back(e.name);
  return names;
}

inline long event_count(World& world, std::string_view name) {
  const auto all = event_names(world);
  return std::count(all.begin(), all.end(), name);
}

}  // namespace hm::testing
