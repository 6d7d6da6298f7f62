#include "automation/state_dump.hpp"

#include <nlohmann/json.hpp>
#include <variant>

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/ui/widgets.hpp"

namespace automation {

std::string object_path(const hm::Object& object) {
  std::string path = object.name;
  for (const hm::Object* up = object.parent(); up != nullptr; up = up->parent()) path = up->name + "/" + path;
  return path;
}

std::string state_dump(const hm::World& world) {
  nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
  for (const auto& entry : world.prefs().entries()) {
    std::visit([&](const auto& v) { prefs[entry.key] = v; }, entry.value);
  }
  nlohmann::ordered_json labels = nlohmann::ordered_json::object();
  for (const auto& object : world.objects()) {
    const auto* text = object->get<hm::Text>();
    if (text == nullptr) continue;
    const std::string path = object_path(*object);
    std::string key = path;
    for (int n = 2; labels.contains(key); ++n) key = path + "#" + std::to_string(n);
    labels[key] = text->text;
  }
  nlohmann::ordered_json dump;
  dump["prefs"] = std::move(prefs);
  dump["labels"] = std::move(labels);
  return dump.dump();
}

}  // namespace automation
