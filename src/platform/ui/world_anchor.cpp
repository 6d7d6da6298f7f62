#include "platform/ui/world_anchor.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

const Canvas* canvas_above(const Object& o) {
  for (const Object* p = o.parent(); p; p = p->parent()) {
    if (const auto* c = p->get<Canvas>()) return c;
  }
  return nullptr;
}

}  // namespace

void WorldAnchor::follow() {
  Object* anchor_target = target.get();
  Object* gate = shown_with ? shown_with.get() : anchor_target;
  Camera* camera = main_camera(world());
  bool shown = anchor_target && camera && gate && gate->active_in_hierarchy() != invert;
  if (shown) {
    const Vec2 screen = input(world()).screen_size;
    const Vec3 p = camera->world_to_screen_point(anchor_target->transform.position() + anchor_target->transform.rotation() * offset, screen);
    shown = p.z > camera->near_clip;
    if (auto* layout = object().get<RectLayout>(); layout && shown) {
      const Canvas* canvas = canvas_above(object());
      const float scale = canvas ? canvas->scaler.scale_for(screen) : 1.0f;
      layout->anchor_min = layout->anchor_max = {0, 0};
      layout->offset = {p.x / scale, p.y / scale};
    }
  }
  for (Object* child : object().children()) {
    if (child->active_self() != shown) child->set_active(shown);
  }
}

}  // namespace hm
