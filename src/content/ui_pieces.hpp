#pragma once
// Interface pieces the scene builders share: a widget placed by one anchor point, a bold text
// label on such a widget, a rounded plate, a captioned button that names the operation it calls
// and a widget that fills its parent.
#include <functional>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

namespace content {

// Where a widget goes: the anchor (also its pivot) as fractions of the parent, an offset and a
// size in reference pixels.
struct Place {
  hm::Vec2 anchor;
  hm::Vec2 offset;
  hm::Vec2 size;
};

hm::Object& widget(hm::World& world, hm::Object& parent, const char* name, const Place& place);
hm::Text& label(hm::World& world, hm::Object& parent, const char* name, const Place& place, float font_size,
                const char* text = "");
// A widget stretched over the whole of its parent.
hm::Object& filling(hm::World& world, hm::Object& parent, const char* name);

// The dark see-through plate text sits on where it would otherwise sit on the scene: light text
// reads on it over the brightest sand and the darkest night alike.
inline constexpr hm::Color kPlateColour{0.04f, 0.06f, 0.13f, 0.62f};
inline constexpr float kPlateCorner = 22;  // reference pixels

// Cuts a widget's image to a rounded plate of that colour (adding the image if it has none).
hm::Image& plate(hm::Object& o, hm::Color color = kPlateColour, float corner = kPlateCorner);

// How a captioned button looks: its sprite, tint and caption size.
struct ButtonLook {
  const char* sprite = nullptr;  // null: a plain rounded rectangle
  hm::Color color{0.16f, 0.5f, 0.9f, 0.95f};
  float font_size = 34;
  hm::Color caption_color = hm::Color::white();
};

// A button with a caption that calls `action`, named by `operation` so scripts and the focus
// navigation can find it by what it does.
hm::Button& text_button(hm::World& world, hm::Object& parent, const char* name, const Place& place,
                        const char* caption, std::string operation, std::function<void()> action,
                        const ButtonLook& look = {});

// Binds an operation of a component to a button through a weak handle, so a press after the
// component is gone does nothing.
template <class C>
std::function<void()> call(C& component, void (C::*operation)()) {
  return [target = hm::Ref<C>(&component), operation] {
    if (C* c = target.get()) (c->*operation)();
  };
}


}  // namespace content
