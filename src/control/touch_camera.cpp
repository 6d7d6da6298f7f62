/*
 * Turns the frame's touches into movement of the camera's parent and zoom of the camera on its own
 * object. Each frame the touches are filtered and ordered, the first one pans, and exactly two
 * together also zoom. The level index read on the first frame picks the table row that bounds
 * both. Enabling and disabling switch the pan_zoom request on the world's input.
 */
#include "control/touch_camera.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"

namespace game {
namespace {

// Row 0 belongs to level 1, and the columns follow the field order of MapLimits. Each minimum must
// stay at or below its maximum, because std::clamp requires it.
constexpr std::array<MapLimits, 8> kMapLimits{{
    {45.93f, -13.21f, 21.7f, -36.4f, 68.83f},
    {55.46f, -17.0f, 23.1f, -28.9f, 36.9f},
    {56.5f, -21.62f, 30.57f, -39.18f, 39.02f},
    {59.9f, -26.2f, 33.6f, -43.82f, 43.4f},
    {66.4f, -27.39f, 41.77f, -48.12f, 47.49f},
    {71.8f, -39.14f, 38.04f, -53.16f, 51.5f},
    {74.6f, -40.94f, 45.65f, -55.97f, 55.9f},
    {79.14f, -47.1f, 50.65f, -60.85f, 61.6f},
}};

// The touches the map reads, lowest id (the first finger down) first; a touch that began on an
// interface button is the button's.
std::vector<const hm::Touch*> fingers(const hm::Input& in) {
  // The pointers refer into in.touches, so they hold only while that list is unchanged.
  std::vector<const hm::Touch*> out;
  for (const hm::Touch& t : in.touches) {
    if (!t.on_button) out.push_back(&t);
  }
  std::sort(out.begin(), out.end(), [](const hm::Touch* a, const hm::Touch* b) { return a->id < b->id; });
  return out;
}

}  // namespace

std::optional<MapLimits> map_limits(int level_index) {
  if (level_index < 1 || level_index > static_cast<int>(kMapLimits.size())) return std::nullopt;
  return kMapLimits[static_cast<std::size_t>(level_index - 1)];
}

void TouchCamera::MapBorders() {
  const auto limits = map_limits(LoadedLevelID);
  hm::Object* rig = object().parent();
  if (!limits || !rig) return;
  hm::Vec3 p = rig->transform.position();
  p.x = std::clamp(p.x, limits->x_min, limits->x_max);
  p.y = 0;
  p.z = std::clamp(p.z, limits->z_min, limits->z_max);
  rig->transform.set_position(p);
}

void TouchCamera::on_enable() { hm::input(world()).pan_zoom = true; }
void TouchCamera::on_disable() { hm::input(world()).pan_zoom = false; }

void TouchCamera::on_first_frame() {
  LoadedLevelID = world().active_scene_index();
  if (const auto limits = map_limits(LoadedLevelID)) ortoStartValue = limits->ortoStartValue;
}

void TouchCamera::on_frame() {
  const auto touches = fingers(hm::input(world()));
  if (touches.empty()) return;
  const float dt = time().delta;

  // Pan: the first finger's travel, against the rig, so the map follows the finger.
  const hm::Touch& first = *touches[0];
  if (first.phase == hm::TouchPhase::Moved) {
    if (hm::Object* rig = object().parent()) {
      // Travel is scaled by frame time: 10 pixels to the right at speed 5.5 and a delta of 0.02 s
      // move the rig by -1.1 in x.
      rig->transform.set_position(rig->transform.position() +
                                  hm::Vec3{-first.delta.x * speed * dt, 0, -first.delta.y * speed * dt});
    }
    touching = true;
    MapBorders();
  }

  // Pinch: the change of the distance between the two fingers, positive when they close.
  if (touches.size() != 2) return;
  pinching = true;
  const hm::Touch& second = *touches[1];
  // Subtracting each finger's delta gives its earlier position. Fingers closing from 100 to 80
  // pixels apart give a change of 20, which adds 0.2 to the orthographic size at the default rate.
  const float before = glm::length((first.position - first.delta) - (second.position - second.delta));
  const float now = glm::length(first.position - second.position);
  const float change = before - now;
  hm::Camera* camera = object().get<hm::Camera>();
  if (!camera) return;
  if (camera->orthographic()) {
    float size = camera->orthographic_size + change * orthoZoomSpeed;
    // The upper limit is applied last and so wins if ortoStartValue is ever below the minimum, a
    // case std::clamp does not allow.
    size = std::max(size, kMinOrthographicSize);
    size = std::min(size, ortoStartValue);
    camera->orthographic_size = size;
  } else {
    camera->field_of_view = std::clamp(camera->field_of_view + change * perspectiveZoomSpeed, kMinFieldOfView, kMaxFieldOfView);
  }
}

}  // namespace game
