#include "platform/ui/ui_tree.hpp"

#include <algorithm>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/joystick.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

template <class T>
T* live(const Object& o) {
  T* c = o.get<T>();
  return c && c->live() ? c : nullptr;
}

void walk(Object& o, const Canvas& canvas, const Rect& canvas_rect, float scale, std::vector<UiItem>& out) {
  if (!o.active_self()) return;
  if (o.get<RectLayout>()) {
    const Rect r = layout_rect(o, canvas_rect);
    UiItem item;
    item.object = &o;
    item.canvas = &canvas;
    item.pixels = {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    item.scale = scale;
    item.image = live<Image>(o);
    item.text = live<Text>(o);
    item.joystick = live<Joystick>(o);
    item.button = live<Button>(o);
    out.push_back(item);
  }
  for (Object* child : o.children()) walk(*child, canvas, canvas_rect, scale, out);
}

}  // namespace

std::vector<UiItem> collect_ui(World& world, Vec2 screen) {
  std::vector<std::pair<Canvas*, Object*>> canvases;
  for (const auto& o : world.objects()) {
    if (!o->active_in_hierarchy()) continue;
    // A canvas inside another canvas is drawn as part of that one.
    if (auto* c = live<Canvas>(*o)) {
      bool nested = false;
      for (const Object* p = o->parent(); p; p = p->parent()) nested = nested || p->get<Canvas>();
      if (!nested) canvases.emplace_back(c, o.get());
    }
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const auto& a, const auto& b) { return a.first->sort_order < b.first->sort_order; });
  std::vector<UiItem> out;
  for (auto& [canvas, object] : canvases) {
    const float scale = canvas->scaler.scale_for(screen);
    const Rect canvas_rect = canvas->scaler.canvas_rect(screen);
    for (Object* child : object->children()) walk(*child, *canvas, canvas_rect, scale, out);
  }
  return out;
}

}  // namespace hm
