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

// The live canvases of a World, kept by the canvases themselves.
struct Canvases : Subsystem {
  std::vector<Ref<Canvas>> live;
  long made = 0;
};

}  // namespace

void Canvas::on_create() { serial_ = ++world().system<Canvases>().made; }

void Canvas::on_enable() { world().system<Canvases>().live.emplace_back(this); }

void Canvas::on_disable() {
  std::erase_if(world().system<Canvases>().live, [&](const Ref<Canvas>& r) { return !r || r.get() == this; });
}

std::vector<UiItem> collect_ui(World& world, Vec2 screen) {
  std::vector<std::pair<Canvas*, Object*>> canvases;
  for (const Ref<Canvas>& ref : world.system<Canvases>().live) {
    Canvas* c = ref.get();
    if (!c || !c->live()) continue;
    // A canvas inside another canvas is drawn as part of that one.
    bool nested = false;
    for (const Object* p = c->object().parent(); p; p = p->parent()) nested = nested || p->get<Canvas>();
    if (!nested) canvases.emplace_back(c, &c->object());
  }
  std::sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
    return a.first->sort_order != b.first->sort_order ? a.first->sort_order < b.first->sort_order
                                                      : a.first->serial() < b.first->serial();
  });
  std::vector<UiItem> out;
  for (auto& [canvas, object] : canvases) {
    const float scale = canvas->scaler.scale_for(screen);
    const Rect canvas_rect = canvas->scaler.canvas_rect(screen);
    for (Object* child : object->children()) walk(*child, *canvas, canvas_rect, scale, out);
  }
  return out;
}

}  // namespace hm
