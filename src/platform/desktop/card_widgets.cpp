/*
 * Creates world objects and attaches canvases, rect layouts, texts, images and buttons to them
 * with the settings passed in. widget does the placing; placed and filling call it with fixed
 * patterns of anchors and pivot, and backdrop combines filling, image_on and button_on. The
 * functions hold no state and return references, so a caller can go on adjusting what was made.
 */
#include "platform/desktop/card_widgets.hpp"

#include <utility>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/rect_layout.hpp"

namespace hm {

Object& overlay_canvas(World& world, const std::string& name, int sort_order) {
  Object& overlay = world.create(name);
  overlay.keep_across_scenes();
  overlay.add<Canvas>().sort_order = sort_order;
  return overlay;
}

Object& widget(World& world, Object& parent, const std::string& name, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot,
               Vec2 offset, Vec2 size) {
  Object& o = world.create(name, &parent);
  auto& layout = o.add<RectLayout>();
  layout.anchor_min = anchor_min;
  layout.anchor_max = anchor_max;
  layout.pivot = pivot;
  layout.offset = offset;
  layout.size = size;
  return o;
}

Object& placed(World& world, Object& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  return widget(world, parent, name, anchor, anchor, anchor, offset, size);
}

Object& filling(World& world, Object& parent, const std::string& name) {
  // The anchors span the parent from corner to corner, so the zero offset and size leave its
  // extent unchanged.
  return widget(world, parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

Text& text_on(Object& o, const std::string& text, float size, Color colour, bool bold, TextAlign align) {
  auto& t = o.add<Text>();
  t.text = text;
  t.font_size = size;
  t.color = colour;
  t.bold = bold;
  t.align = align;
  t.rich = false;
  return t;
}

Image& image_on(Object& o, Color colour, float corner) {
  auto& image = o.add<Image>();
  image.color = colour;
  image.corner_radius = corner;
  return image;
}

Button& button_on(Object& o, const char* operation, std::function<void()> action, bool focus) {
  auto& button = o.add<Button>();
  button.operation = operation;
  button.on_click = std::move(action);
  // One flag sets both, so a button made here is not the default focus without being reachable by
  // keyboard.
  button.keyboard_focus = focus;
  button.default_focus = focus;
  return button;
}

Object& backdrop(World& world, Object& overlay, const std::string& name, Color colour, const char* operation) {
  Object& o = filling(world, overlay, name);
  image_on(o, colour);
  button_on(o, operation, nullptr, false);
  return o;
}

}  // namespace hm
