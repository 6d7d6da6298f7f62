/*
 * Assembles interface objects in layers: widget creates a child pinned to one point, label puts
 * text on such a widget, and text_button joins a widget, an image, a button and a caption label.
 * The builders return references rather than copies, so a caller can go on adjusting what it gets.
 * No state is kept here between calls.
 */
#include "content/ui_pieces.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/world.hpp"

namespace content {

hm::Object& widget(hm::World& world, hm::Object& parent, const char* name, const Place& place) {
  hm::Object& o = world.create(name, &parent);
  auto& layout = o.add<hm::RectLayout>();
  // With both anchors on one point, the size is absolute and does not follow the parent's.
  layout.anchor_min = layout.anchor_max = layout.pivot = place.anchor;
  layout.offset = place.offset;
  layout.size = place.size;
  return o;
}

hm::Text& label(hm::World& world, hm::Object& parent, const char* name, const Place& place, float font_size,
                const char* text) {
  auto& t = widget(world, parent, name, place).add<hm::Text>();
  t.text = text;
  t.font_size = font_size;
  t.bold = true;
  return t;
}

hm::Object& filling(hm::World& world, hm::Object& parent, const char* name) {
  hm::Object& o = world.create(name, &parent);
  auto& layout = o.add<hm::RectLayout>();
  layout.anchor_min = {0, 0};
  layout.anchor_max = {1, 1};
  layout.size = {0, 0};
  return o;
}

hm::Image& plate(hm::Object& o, hm::Color color, float corner) {
  auto* image = o.get<hm::Image>();
  // An image already on the object is restyled, not doubled.
  if (!image) image = &o.add<hm::Image>();
  image->color = color;
  image->corner_radius = corner;
  return *image;
}

hm::Button& text_button(hm::World& world, hm::Object& parent, const char* name, const Place& place,
                        const char* caption, std::string operation, std::function<void()> action,
                        const ButtonLook& look) {
  hm::Object& o = widget(world, parent, name, place);
  if (look.sprite) {
    auto& image = o.add<hm::Image>();
    image.sprite = look.sprite;
    image.color = look.color;
  } else {
    // The radius shrinks with low buttons: a height of 40 gives 12, while from about 73.3 up the
    // cap of 22 holds.
    plate(o, look.color, std::min(kPlateCorner, place.size.y * 0.3f));
  }
  auto& button = o.add<hm::Button>();
  button.operation = std::move(operation);
  button.on_click = std::move(action);
  label(world, o, "Caption", {{0.5f, 0.5f}, {0, 0}, place.size}, look.font_size, caption).color = look.caption_color;
  return button;
}

}  // namespace content
