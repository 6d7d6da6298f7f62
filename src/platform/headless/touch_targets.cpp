/*
 * Turns a name into the pixel a scripted finger must touch, through the world's objects or through
 * the interface items collected for the current screen size. On failure button_centre returns
 * nullopt with the reason in `why`, which it leaves untouched on success.
 */
#include "platform/headless/touch_targets.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/screen_targets.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {

std::optional<Vec2> screen_point_of(World& world, std::string_view object_name, std::string& why) {
  Object* object = world.find(object_name);
  if (!object) {
    why = "no active object of that name";
    return std::nullopt;
  }
  return screen_point_of(world, *object, why);
}

std::optional<Vec2> button_centre(World& world, std::string_view name, std::string& why) {
  const Vec2 screen = input(world).screen_size;
  const auto items = collect_ui(world, screen);
  bool named = false;
  // Walks from the back, where the topmost items are. A matching button that is not interactable
  // is passed over for one beneath it, but an interactable one ends the search, even when off
  // screen or covered.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Button* b = it->button;
    if (!b || (it->object->name != name && b->operation != name)) continue;
    named = true;
    if (!b->interactable) continue;
    const Vec2 centre = it->pixels.center();
    if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) {
      why = "its centre is off screen";
      return std::nullopt;
    }
    if (Button* top = button_at(items, centre); top != b) {
      why = "covered by \"" + top->object().name + "\"";
      return std::nullopt;
    }
    return centre;
  }
  why = named ? "not interactable" : "none of that name or operation is shown";
  return std::nullopt;
}

}  // namespace hm
