#include "platform/ui/screen_targets.hpp"

#include <algorithm>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

// The bounds a finger aims at: the object's own live collider, else every live collider below it.
std::optional<Aabb> collider_bounds(const Object& object, bool& trigger) {
  std::optional<Aabb> box;
  trigger = false;
  auto take = [&](const Collider& c) {
    const Aabb b = c.world_bounds();
    box = box ? Aabb{glm::min(box->min, b.min), glm::max(box->max, b.max)} : b;
    trigger = trigger || c.is_trigger;
  };
  for (const auto& c : object.components()) {
    if (auto* collider = dynamic_cast<const Collider*>(c.get()); collider && collider->live()) take(*collider);
  }
  if (box) return box;
  for (const Collider* c : object.get_all_in_children<Collider>()) {
    if (c->live()) take(*c);
  }
  return box;
}

bool on_screen(Vec2 p, Vec2 screen) { return p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y; }

}  // namespace

std::optional<Vec2> screen_point_of(World& world, Object& object, std::string& why) {
  if (!object.active_in_hierarchy()) {
    why = "it is not active";
    return std::nullopt;
  }
  Camera* camera = main_camera(world);
  if (!camera) {
    why = "there is no main camera";
    return std::nullopt;
  }
  bool trigger = false;
  const auto box = collider_bounds(object, trigger);
  if (!box) {
    why = "it has no collider to tap";
    return std::nullopt;
  }
  const Vec2 screen = input(world).screen_size;
  const Vec3 centre = (box->min + box->max) * 0.5f;
  const Vec3 projected = camera->world_to_screen_point(centre, screen);
  if (projected.z <= camera->near_clip) {
    why = "behind the camera";
    return std::nullopt;
  }
  const Vec2 point{projected.x, projected.y};
  if (!on_screen(point, screen)) {
    why = "off screen";
    return std::nullopt;
  }
  const Ray ray = camera->screen_point_to_ray(point, screen);
  RayHit hit;
  if (!physics(world).raycast(ray.origin, ray.direction, camera->far_clip, hit, trigger) || !hit.object) {
    why = "a ray from the camera reaches nothing there";
    return std::nullopt;
  }
  if (hit.object != &object && !object.is_ancestor_of(*hit.object)) {
    why = "hidden behind \"" + hit.object->name + "\"";
    return std::nullopt;
  }
  return point;
}

std::optional<Rect> screen_rect_of(World& world, Object& object) {
  Camera* camera = main_camera(world);
  bool trigger = false;
  const auto box = collider_bounds(object, trigger);
  if (!camera || !box) return std::nullopt;
  const Vec2 screen = input(world).screen_size;
  Vec2 low{screen.x, screen.y}, high{0, 0};
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 p{corner & 1 ? box->max.x : box->min.x, corner & 2 ? box->max.y : box->min.y, corner & 4 ? box->max.z : box->min.z};
    const Vec3 s = camera->world_to_screen_point(p, screen);
    if (s.z <= camera->near_clip) return std::nullopt;  // a corner behind the camera projects wildly
    low = glm::min(low, Vec2{s.x, s.y});
    high = glm::max(high, Vec2{s.x, s.y});
  }
  low = glm::clamp(low, Vec2{0, 0}, screen);
  high = glm::clamp(high, Vec2{0, 0}, screen);
  if (high.x <= low.x || high.y <= low.y) return std::nullopt;
  return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

Button* button_at(const std::vector<UiItem>& items, Vec2 p) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->button && it->button->live() && it->pixels.contains(p)) return it->button;
  }
  return nullptr;
}

}  // namespace hm
