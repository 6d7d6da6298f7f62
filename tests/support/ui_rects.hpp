#pragma once
// Where each interface item stands on a screen of `screen` pixels, by object name (the last of
// a name wins): what the window tests compare their pictures and layouts against.
#include <map>
#include <string>

#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_tree.hpp"

namespace hm::testing {

inline std::map<std::string, Rect> ui_rects(World& world, Vec2 screen) {
  std::map<std::string, Rect> rects;
  for (const UiItem& item : collect_ui(world, screen)) rects[item.object->name] = item.pixels;
  return rects;
}

}  // namespace hm::testing
