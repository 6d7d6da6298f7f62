#pragma once
// Interface pieces the scene builders share: a widget placed by one anchor point, and a bold
// text label on such a widget.
#include "platform/core/fwd.hpp"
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

}  // namespace content
