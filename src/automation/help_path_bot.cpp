/*
 * Walks the runner along a list of waypoints by turning the way to the next one into a stick
 * position. On each call drive first skips the waypoints already within reach, then passes the
 * remaining direction and the main camera's axes to joystick_towards. The index only moves
 * forward, so a waypoint once reached is not sought again.
 */
#include "automation/help_path_bot.hpp"

#include <algorithm>

#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"

namespace automation {
namespace {
hm::Vec3 flat(const hm::Vec3& v) { return hm::normalized_or_zero({v.x, 0, v.z}); }
}  // namespace

std::vector<hm::Vec3> HelpPathBot::markers_of(const hm::World& world) {
  std::vector<hm::Vec3> points;
  if (const hm::Object* path = world.find_any("HelpPath")) {
    for (const hm::Object* marker : path->children()) points.push_back(marker->transform.position());
  }
  return points;
}

hm::Vec2 joystick_towards(const hm::Vec3& direction, const hm::Vec3& camera_forward, const hm::Vec3& camera_right) {
  const hm::Vec3 d = flat(direction);
  // With the camera looking along +z and right along +x, direction (3, 5, 4) flattens to (0.6, 0,
  // 0.8) and gives the stick (0.6, 0.8).
  hm::Vec2 stick{glm::dot(d, flat(camera_right)), glm::dot(d, flat(camera_forward))};
  const float length = glm::length(stick);
  return length > 1e-4f ? stick / length : hm::Vec2{0, 0};
}

void HelpPathBot::drive(hm::World& world) {
  hm::Input& in = hm::input(world);
  const hm::Object* player = world.find_with_tag("Player");
  const hm::Camera* camera = hm::main_camera(world);
  if (!player || !camera) {
    in.set_joystick("Movement", {0, 0});
    return;
  }
  const hm::Vec3 here = player->transform.position();
  // Height is left out, so a marker above or below the runner still counts as reached.
  auto ground_distance = [&](const hm::Vec3& p) { return glm::length(hm::Vec2{p.x - here.x, p.z - here.z}); };
  while (next_ < waypoints_.size() && ground_distance(waypoints_[next_]) < reach) ++next_;
  if (arrived()) {
    in.set_joystick("Movement", {0, 0});
    return;
  }
  const hm::Transform& view = camera->transform();
  in.set_joystick("Movement", joystick_towards(waypoints_[next_] - here, view.forward(), view.right()));
}

}  // namespace automation
