/*
 * Copies each build setting into a JSON object under its key, keeping the order in which values()
 * lists them.
 */
#include "automation/settings_state.hpp"

#include <variant>

#include "platform/core/settings.hpp"

namespace automation {

nlohmann::ordered_json settings_state(hm::World& world) {
  // Starting from object() makes an empty set print as {} instead of null.
  nlohmann::ordered_json state = nlohmann::ordered_json::object();
  for (const auto& [key, setting] : hm::settings(world).values()) {
    std::visit([&, &key = key](const auto& value) { state[key] = value; }, setting.value);
  }
  return state;
}

}  // namespace automation
