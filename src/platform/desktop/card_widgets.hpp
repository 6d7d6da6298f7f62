#pragma once
// The small builders the desktop services' full-screen cards are made of (the ads' cards, the
// consent dialog and the game services' screens). Each service draws its own overlay from plain
// platform widgets, as a real outside service would draw its own; these keep the way a widget is
// placed, labelled, painted and made a button the same in all of them. What only one card needs
// (the ads' label, the consent's toggle rows, the game services' screens) stays with that card.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/fwd.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {

// The root of a service's overlay: a canvas drawn at `sort_order` that stays across scene loads,
// as the service does.
Object& overlay_canvas(World& world, const std::string& name, int sort_order);

// A widget under `parent` with its whole rect layout given.
Object& widget(World& world, Object& parent, const std::string& name, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot,
               Vec2 offset, Vec2 size);
// A widget of a fixed size whose anchor is also its pivot.
Object& placed(World& world, Object& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size);
// A widget stretched over the whole of its parent.
Object& filling(World& world, Object& parent, const std::string& name);

// A text on `o`, shown as it is: the cards' texts are ours or players' names, never markup.
Text& text_on(Object& o, const std::string& text, float size, Color colour = Color::white(), bool bold = true,
              TextAlign align = TextAlign::Center);
// A plain or rounded image of one colour on `o`.
Image& image_on(Object& o, Color colour, float corner = 0);
// A button on `o` named by `operation`; `focus` makes it both reachable by the keyboard and the
// one focused first.
Button& button_on(Object& o, const char* operation, std::function<void()> action, bool focus);

// A full-screen backdrop of `colour` under `overlay`: a button the keyboard never lands on that
// takes every tap the card's own buttons on it do not, so nothing of the game under it is pressed.
Object& backdrop(World& world, Object& overlay, const std::string& name, Color colour, const char* operation);

// A button action that calls `action` on `service` while `alive` (a handle the service owns and
// drops with itself) is there: a press that comes after the service has gone does nothing.
template <class Service>
std::function<void()> bound_while(Service* service, const std::shared_ptr<int>& alive, void (Service::*action)()) {
  return [service, alive = std::weak_ptr<int>(alive), action] {
    if (alive.lock()) (service->*action)();
  };
}

}  // namespace hm
