#include "automation/state_dump.hpp"

#include <nlohmann/json.hpp>
#include <variant>

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/analytics.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/widgets.hpp"

namespace automation {
namespace {

nlohmann::ordered_json prefs_of(const hm::World& world) {
  nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
  for (const auto& entry : world.prefs().entries()) {
    std::visit([&](const auto& v) { prefs[entry.key] = v; }, entry.value);
  }
  return prefs;
}

nlohmann::ordered_json labels_of(const hm::World& world) {
  nlohmann::ordered_json labels = nlohmann::ordered_json::object();
  for (const auto& object : world.objects()) {
    const auto* text = object->get<hm::Text>();
    if (text == nullptr) continue;
    const std::string path = object_path(*object);
    std::string key = path;
    for (int n = 2; labels.contains(key); ++n) key = path + "#" + std::to_string(n);
    labels[key] = text->text;
  }
  return labels;
}

bool is_panel(const hm::Object& object) { return object.get<hm::RectLayout>() && !object.children().empty(); }

bool is_button(const hm::Object& object) {
  const auto* button = object.get<hm::Button>();
  return button && button->enabled();
}

// Walks the active part of the tree; below a live Canvas it lists panels and buttons.
void collect_active(const hm::Object& object, bool below_canvas, nlohmann::ordered_json& out) {
  if (!object.active_in_hierarchy()) return;
  if (const auto* canvas = object.get<hm::Canvas>(); canvas && canvas->enabled()) below_canvas = true;
  if (below_canvas && (is_panel(object) || is_button(object))) out.push_back(object_path(object));
  for (const hm::Object* child : object.children()) collect_active(*child, below_canvas, out);
}

nlohmann::ordered_json active_of(const hm::World& world) {
  nlohmann::ordered_json active = nlohmann::ordered_json::array();
  for (const hm::Object* root : world.roots()) collect_active(*root, false, active);
  return active;
}

nlohmann::ordered_json events_of(hm::World& world) {
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (const hm::LoggedEvent& event : hm::analytics(world).events()) {
    events.push_back({{"name", event.name}, {"sent", event.sent}});
  }
  return events;
}

}  // namespace

std::string object_path(const hm::Object& object) {
  std::string path = object.name;
  for (const hm::Object* up = object.parent(); up != nullptr; up = up->parent()) path = up->name + "/" + path;
  return path;
}

std::string state_dump(hm::World& world) {
  nlohmann::ordered_json dump;
  dump["prefs"] = prefs_of(world);
  dump["labels"] = labels_of(world);
  dump["scene"] = {{"index", world.active_scene_index()}, {"name", world.active_scene_name()}};
  dump["time_scale"] = world.time().time_scale;
  dump["active"] = active_of(world);
  dump["events"] = events_of(world);
  // Where the keyboard and gamepad focus sits (null when nothing can take it), for reports of
  // keyboard play.
  const hm::FocusCandidate* focus = hm::interface_input(world).focus().current();
  const hm::Object* focused = focus ? focus->object.get() : nullptr;
  dump["focus"] = focused ? nlohmann::json(object_path(*focused)) : nlohmann::json(nullptr);
  return dump.dump();
}

}  // namespace automation
