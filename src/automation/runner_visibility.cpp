/*
 * Measures in how many frames of a level run the main camera shows the runner. scene_changed
 * clears the tally and looks up the exit and the runner; until it has found both, sample does
 * nothing. For each counted frame sample has points_seen cast lines from the camera to the sight
 * points, first with faded scenery standing and, if none gets through, with it opened. Opening
 * only removes blockers, so clear_ never exceeds seen_, nor seen_ counted_.
 */
#include "automation/runner_visibility.hpp"

#include <algorithm>

#include "automation/run_summary.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/shapes.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/faded_occluder.hpp"
#include "progress/end_timer2.hpp"

namespace automation {
namespace {

constexpr float kInset = 0.1f;         // feet and head this far inside the capsule's ends
constexpr float kSideReach = 0.9f;     // left and right at this share of the radius
constexpr float kShortOfPoint = 1e-3f;  // a line ends this short of its point, so a floor the
                                        // point rests on cannot hide it

bool below(const hm::Object& object, const hm::Object& ancestor) {
  // The walk starts at the object itself, so an object counts as below itself and the runner's own
  // collider is covered too.
  for (const hm::Object* o = &object; o; o = o->parent()) {
    if (o == &ancestor) return true;
  }
  return false;
}

bool in_picture(const hm::Camera& camera, const hm::Vec3& point, hm::Vec2 screen) {
  const hm::Vec3 at = camera.world_to_screen_point(point, screen);
  // The viewport holds fractions of the picture: x 0.5 and width 0.5 on a screen 1280 wide accept
  // x from 640 to 1280, both edges included.
  const hm::Rect& v = camera.viewport;
  return at.z >= camera.near_clip && at.z <= camera.far_clip && at.x >= v.x * screen.x &&
         at.x <= (v.x + v.width) * screen.x && at.y >= v.y * screen.y && at.y <= (v.y + v.height) * screen.y;
}

}  // namespace

std::array<hm::Vec3, 5> sight_points(const hm::Object& runner, const hm::Camera& camera) {
  const auto* capsule = runner.get<hm::CapsuleCollider>();
  if (!capsule) {
    const hm::Vec3 at = runner.transform.position();
    return {at, at, at, at, at};
  }
  const hm::WorldShape shape = hm::world_shape(*capsule);
  const hm::Vec3 up = shape.axes[1];
  // The inset is capped at the radius, so reach never falls below half_segment: half_segment 0.5
  // with radius 0.4 gives 0.8, with radius 0.05 it gives 0.5.
  const float reach = shape.half_segment + shape.radius - std::min(kInset, shape.radius);
  const hm::Vec3 side = camera.transform().right() * (shape.radius * kSideReach);
  return {shape.center - up * reach, shape.center, shape.center + up * reach, shape.center - side,
          shape.center + side};
}

bool blocks_sight(const hm::Collider& collider, const hm::Object& runner, Fades fades) {
  if (collider.is_trigger || below(collider.object(), runner)) return false;
  if (fades == Fades::Solid) return true;
  const auto* faded = collider.object().get<hm::FadedOccluder>();
  // Reached only with Fades::Open: at an amount of 0.49 the collider still blocks, at 0.5 it lets
  // the line through.
  return !(faded && faded->live() && faded->amount >= kFadeOpensAt);
}

int points_seen(hm::World& world, const hm::Camera& camera, const hm::Object& runner, hm::Vec2 screen, Fades fades) {
  const hm::Vec3 eye = camera.transform().position();
  const hm::PhysicsWorld::RayFilter blocks = [&runner, fades](const hm::Collider& c) {
    return blocks_sight(c, runner, fades);
  };
  int seen = 0;
  for (const hm::Vec3& point : sight_points(runner, camera)) {
    if (!in_picture(camera, point, screen)) continue;
    const hm::Vec3 line = point - eye;
    const float length = glm::length(line);
    hm::RayHit hit;
    // A point this close to the camera counts as seen without a cast, whose length would be zero
    // or negative.
    if (length <= kShortOfPoint ||
        !hm::physics(world).raycast_filtered(eye, line, length - kShortOfPoint, hit, blocks)) {
      ++seen;
    }
  }
  return seen;
}

void RunnerVisibility::scene_changed(hm::World& world) {
  *this = RunnerVisibility{};
  exit_ = hm::Ref<const game::EndTimer2>(find_exit(world));
  runner_ = hm::Ref<hm::Object>(world.find_with_tag("Player"));
  measuring_ = exit_ && runner_;
}

void RunnerVisibility::sample(hm::World& world) {
  if (!measuring_) return;
  const game::EndTimer2* exit = exit_.get();
  if (!exit || exit->EndOfLevel || world.time().time_scale == 0) return;
  const hm::Camera* camera = hm::main_camera(world);
  if (!camera) return;  // the map view
  // Counted before the runner is checked, so a frame with a missing or inactive runner counts as
  // one in which it was not seen.
  ++counted_;
  const hm::Object* runner = runner_.get();
  if (!runner || !runner->active_in_hierarchy()) return;
  const hm::Vec2 screen = hm::input(world).screen_size;
  if (points_seen(world, *camera, *runner, screen, Fades::Solid) > 0) {
    ++clear_;
    ++seen_;
  } else if (points_seen(world, *camera, *runner, screen, Fades::Open) > 0) {
    ++seen_;
  }
}

std::optional<double> RunnerVisibility::fraction() const {
  if (counted_ == 0) return std::nullopt;
  return static_cast<double>(seen_) / static_cast<double>(counted_);
}

std::optional<double> RunnerVisibility::clear_fraction() const {
  if (counted_ == 0) return std::nullopt;
  return static_cast<double>(clear_) / static_cast<double>(counted_);
}

}  // namespace automation
