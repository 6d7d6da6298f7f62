/*
 * Finds what blocks the view by casting lines from the camera to three points of the runner, then
 * eases a fade on each wall found. A frame runs in a fixed order: clear the marks, mark the walls
 * hit, step every fade, drop the finished ones. The list of fades carries this state between
 * frames, and losing the runner or the camera resets it through the same path as switching off.
 */
#include "control/sight_keeper.hpp"

#include <algorithm>

#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/shapes.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/faded_occluder.hpp"
#include "platform/render/light.hpp"

namespace game {
namespace {

constexpr float kHeadInset = 0.1f;
constexpr float kShortOfPoint = 1e-3f;  // a line ends this short of its point
constexpr int kMostWallsPerLine = 8;    // a line crossing more is cut through the first eight

}  // namespace

std::vector<hm::Vec3> kept_points(const hm::Object& runner) {
  const auto* capsule = runner.get<hm::CapsuleCollider>();
  if (!capsule) return {runner.transform.position(), runner.transform.position(), runner.transform.position()};
  const hm::WorldShape shape = hm::world_shape(*capsule);
  // Capping the inset at the radius keeps the head point from sinking below the top of the
  // capsule's straight part. With half segment 0.5 and radius 0.4, reach is 0.8, so the head point
  // lies 0.8 above the centre and the thighs 0.32 below it.
  const float reach = shape.half_segment + shape.radius - std::min(kHeadInset, shape.radius);
  // The thighs as well: a wall that hides the legs up to the waist hides half the runner, and
  // with the camera stepped back that is common right behind a wall.
  return {shape.center, shape.center - shape.axes[1] * (reach * 0.4f), shape.center + shape.axes[1] * reach};
}

std::vector<hm::Object*> walls_between(hm::World& world, const hm::Vec3& from, const hm::Vec3& to) {
  std::vector<hm::Object*> walls;
  const hm::Vec3 line = to - from;
  const float length = glm::length(line);
  if (length <= kShortOfPoint) return walls;
  // Each cast starts again at the camera and ignores walls already listed, so it returns the next
  // one along the line. Comparing objects rather than colliders lists a wall with several
  // colliders once and lets the loop end.
  const hm::PhysicsWorld::RayFilter is_new_wall = [&walls](const hm::Collider& c) {
    return !c.is_trigger && c.object().tag == "StopMovement" &&
           std::find(walls.begin(), walls.end(), &c.object()) == walls.end();
  };
  hm::RayHit hit;
  while (walls.size() < kMostWallsPerLine &&
         hm::physics(world).raycast_filtered(from, line, length - kShortOfPoint, hit, is_new_wall)) {
    walls.push_back(hit.object);
  }
  return walls;
}

// Several lines can meet the same wall in one frame; searching the list first keeps it to one
// entry, so its fade is stepped once per frame.
void SightKeeper::mark_hiding(hm::Object& wall) {
  for (Fade& fade : fades_) {
    if (fade.occluder && &fade.occluder->object() == &wall) {
      fade.hides = true;
      return;
    }
  }
  auto* occluder = wall.get<hm::FadedOccluder>();
  // A new occluder starts from solid so that it eases in. One left from an earlier fade is reused
  // and only needs enabling.
  if (!occluder) {
    occluder = &wall.add<hm::FadedOccluder>();
    occluder->amount = 0;
  }
  occluder->set_enabled(true);
  fades_.push_back({hm::Ref<hm::FadedOccluder>(occluder), true});
}

void SightKeeper::on_frame() {
  hm::SightCutout& sight = hm::render_settings(world()).sight;
  const hm::Object* body = runner.get();
  const auto* camera = object().get<hm::Camera>();
  if (!body || !body->active_in_hierarchy() || !camera || !camera->live()) {
    // Called directly as a reset; repeating it every frame is harmless because the list is empty
    // after the first time.
    on_disable();
    return;
  }
  const std::vector<hm::Vec3> points = kept_points(*body);
  float half_height = 0.5f;  // a runner without a capsule
  if (const auto* capsule = body->get<hm::CapsuleCollider>()) {
    const hm::WorldShape shape = hm::world_shape(*capsule);
    half_height = shape.half_segment + shape.radius;
  }
  sight.enabled = true;
  // The first kept point is the waist, so the order in kept_points matters here.
  sight.target = points.front();
  sight.radius = half_height + radius_margin;

  // Marks are cleared before the casts, so a wall that no line meets this frame starts easing out.
  for (Fade& fade : fades_) fade.hides = false;
  const hm::Vec3 eye = transform().position();
  for (const hm::Vec3& point : points) {
    for (hm::Object* wall : walls_between(world(), eye, point)) mark_hiding(*wall);
  }

  // Unscaled time keeps the fades moving when game time is slowed or stopped. At 0.016 s a frame
  // and 0.12 s to fade in, the amount grows by about 0.13 per frame and is full after eight.
  const float dt = time().unscaled_delta;
  for (Fade& fade : fades_) {
    hm::FadedOccluder* occluder = fade.occluder.get();
    if (!occluder) continue;
    if (fade.hides) {
      occluder->amount = std::min(1.0f, occluder->amount + dt / std::max(fade_in_seconds, 1e-4f));
    } else {
      occluder->amount = std::max(0.0f, occluder->amount - dt / std::max(fade_out_seconds, 1e-4f));
      if (occluder->amount == 0) occluder->set_enabled(false);
    }
  }
  // Entries go once their occluder is gone or switched off at zero. The disabled component stays
  // on the wall for mark_hiding to find again.
  std::erase_if(fades_, [](const Fade& f) { return !f.occluder || !f.occluder->enabled(); });
}

void SightKeeper::on_disable() {
  hm::render_settings(world()).sight.enabled = false;
  for (Fade& fade : fades_) {
    if (hm::FadedOccluder* occluder = fade.occluder.get()) {
      occluder->amount = 0;
      occluder->set_enabled(false);
    }
  }
  fades_.clear();
}

std::vector<hm::FadedOccluder*> SightKeeper::fading() const {
  std::vector<hm::FadedOccluder*> out;
  for (const Fade& fade : fades_) {
    // The ref may have emptied since the last frame, and a wall just marked may still be at zero,
    // so both are tested.
    if (hm::FadedOccluder* occluder = fade.occluder.get(); occluder && occluder->live() && occluder->amount > 0) {
      out.push_back(occluder);
    }
  }
  return out;
}

}  // namespace game
