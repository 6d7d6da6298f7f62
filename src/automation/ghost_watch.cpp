/*
 * Reduces the ghosts of a world to a single Encounter and picks which button of the ghost panel to
 * press.
 */
#include "automation/ghost_watch.hpp"

#include "pickups/ghost.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/touch_targets.hpp"

namespace automation {

Encounter encounter_of(hm::World& world) {
  Encounter seen = Encounter::None;
  for (const auto& object : world.objects()) {
    const auto* g = object->get<game::ghost>();
    if (!g || !object->active_in_hierarchy()) continue;
    switch (g->stage()) {
      case game::ghost::Stage::Killer: return Encounter::Killed;
      // Panel may replace Fight but Fight replaces only None, so one waiting and one fighting
      // ghost give Panel in either object order.
      case game::ghost::Stage::Waiting: seen = Encounter::Panel; break;
      case game::ghost::Stage::Fighting:
        if (seen == Encounter::None) seen = Encounter::Fight;
        break;
      default: break;
    }
  }
  // An open panel counts even when no ghost is waiting; only Killer, which has already returned,
  // outranks it.
  if (const hm::Object* panel = world.find_any("PanelGhost"); panel && panel->active_in_hierarchy()) return Encounter::Panel;
  return seen;
}

PanelChoice panel_choice(hm::World& world, std::string& why) {
  std::string pay_why;
  if (auto pay = hm::button_centre(world, "button_20p_normal", pay_why)) return {"button_20p_normal", pay};
  return {"restart_button", hm::button_centre(world, "restart_button", why)};
}

}  // namespace automation
