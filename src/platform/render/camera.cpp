/*
 * Turns a camera's lens and placement into matrices, converts between screen pixels and world
 * points with them, and picks which cameras draw. Both conversions go through the same
 * view_projection, so a pixel and its ray agree. Cameras join the Visibility system's list on
 * creation; main_camera and live_cameras filter that list by liveness. drawn_view swaps in the
 * override's pose for the main camera alone.
 */
#include "platform/render/camera.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/visibility.hpp"

namespace hm {

float Camera::aspect(Vec2 screen) const {
  const float w = screen.x * viewport.width;
  const float h = screen.y * viewport.height;
  // A viewport or screen without area gives 1, which keeps the projection finite.
  return (w > 0 && h > 0) ? w / h : 1.0f;
}

Mat4 Camera::view_matrix() const {
  // The inverse of the camera's placement without its scale: a scaled camera object must not
  // stretch the picture.
  const Mat4 placement = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(placement);
}

Mat4 Camera::projection_matrix(float aspect_ratio) const {
  // Left-handed view space (x right, y up, z forward) onto GL's clip cube: no mirroring.
  if (orthographic()) {
    // Half extents: size 5 at aspect 2 shows 20 by 10 world units.
    const float h = orthographic_size;
    const float w = h * aspect_ratio;
    return glm::orthoLH_NO(-w, w, -h, h, near_clip, far_clip);
  }
  return glm::perspectiveLH_NO(glm::radians(field_of_view), aspect_ratio, near_clip, far_clip);
}

Ray Camera::screen_point_to_ray(Vec2 pixel, Vec2 screen) const {
  const Vec2 origin{viewport.x * screen.x, viewport.y * screen.y};
  const Vec2 size{viewport.width * screen.x, viewport.height * screen.y};
  // Maps the viewport onto -1 to 1: pixel 200 of 800 becomes -0.5. An empty viewport uses its
  // centre.
  const Vec2 ndc = size.x > 0 && size.y > 0 ? (pixel - origin) / size * 2.0f - 1.0f : Vec2{0, 0};
  const Mat4 inverse = glm::inverse(view_projection(screen));
  // Unprojecting both clip planes serves either projection; the ray starts on the near plane, not
  // at the camera.
  Vec4 near_point = inverse * Vec4(ndc, -1, 1);
  Vec4 far_point = inverse * Vec4(ndc, 1, 1);
  const Vec3 a = Vec3(near_point) / near_point.w;
  const Vec3 b = Vec3(far_point) / far_point.w;
  return {a, normalized_or_zero(b - a)};
}

Vec3 Camera::world_to_screen_point(const Vec3& world, Vec2 screen) const {
  const Vec4 clip = view_projection(screen) * Vec4(world, 1);
  const Vec3 view = Vec3(view_matrix() * Vec4(world, 1));
  const Vec2 ndc = clip.w != 0 ? Vec2(clip) / clip.w : Vec2{0, 0};
  const Vec2 pixel = Vec2{viewport.x * screen.x, viewport.y * screen.y} +
                     (ndc * 0.5f + 0.5f) * Vec2{viewport.width * screen.x, viewport.height * screen.y};
  // Depth comes from view space, as clip depth is not linear in perspective. Behind the camera z
  // is negative and a perspective x and y come out mirrored, so check z first.
  return {pixel, view.z};
}

void Camera::on_create() { world().system<Visibility>().register_camera(*this); }

ViewOverride& view_override(World& world) { return world.system<ViewOverride>(); }

DrawnView drawn_view(World& world, const Camera& camera, Vec2 screen) {
  const std::optional<ViewPose>& pose = view_override(world).pose;
  // Compared by address, so a second camera with the same tag keeps its own placement.
  if (!pose || &camera != main_camera(world)) {
    return {camera.view_projection(screen), camera.transform().position(), camera.transform().forward(), false};
  }
  const Mat4 placement = glm::translate(Mat4(1.0f), pose->position) * glm::mat4_cast(pose->rotation);
  return {camera.projection_matrix(camera.aspect(screen)) * glm::inverse(placement), pose->position,
          pose->rotation * Vec3{0, 0, 1}, true};
}

Camera* main_camera(World& world) {
  for (Camera* camera : world.system<Visibility>().cameras()) {
    if (camera->live() && camera->object().tag == "MainCamera") return camera;
  }
  return nullptr;
}

std::vector<Camera*> live_cameras(World& world) {
  std::vector<Camera*> result;
  for (Camera* camera : world.system<Visibility>().cameras()) {
    if (camera->live()) result.push_back(camera);
  }
  std::stable_sort(result.begin(), result.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return result;
}

}  // namespace hm
