#include "content/ui_pieces.hpp"
#include "platform/core/world.hpp"

namespace content {

hm::Object& widget(hm::World& world, hm::Object& parent, const char* name, const Place& place) {
  hm::Object& o = world.create(name, &parent);
  auto& layout = o.add<hm::RectLayout>();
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

}  // namespace content
