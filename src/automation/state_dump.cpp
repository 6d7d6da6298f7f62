#include "automation/state_dump.hpp"

#include <nlohmann/json.hpp>
#include <variant>

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/ui/widgets.hpp"

namespace automation {

std::string state_dump(const hm::World& world) {
  nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
  for (const auto& entry : world.prefs().entries()) {
    std::visit([&](const auto& v) { prefs[entry.key] = v; }, entry.value);
  }
  nlohmann::ordered_json labels = nlohmann::ordered_json::object();
  for (const auto& object : world.objects()) {
    if (const auto* text = object->get<hm::Text>()) labels[object->name] = text->text;
  }
  nlohmann::ordered_json dump;
  dump["prefs"] = std::move(prefs);
  dump["labels"] = std::move(labels);
  return dump.dump();
}

}  // namespace automation
