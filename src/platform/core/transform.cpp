/*
 * Converts between local and world pose by recursing up the parent chain; the setters take the
 * parent's pose out and write only local fields.
 */
#include "platform/core/transform.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.hpp"

namespace hm {

const Transform* Transform::parent() const {
  const Object* p = owner_.parent();
  return p ? &p->transform : nullptr;
}

// Scale acts first, then rotation, then translation: unrotated, at x 5 with scale 2, local x 1
// lands at 7.
Mat4 Transform::local_matrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), local_position);
  m *= glm::mat4_cast(local_rotation);
  return glm::scale(m, local_scale);
}

Mat4 Transform::world_matrix() const {
  const Transform* p = parent();
  return p ? p->world_matrix() * local_matrix() : local_matrix();
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transform_point(local_position) : local_position;
}

void Transform::set_position(const Vec3& world) {
  const Transform* p = parent();
  local_position = p ? p->inverse_transform_point(world) : world;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * local_rotation : local_rotation;
}

void Transform::set_rotation(const Quat& world) {
  const Transform* p = parent();
  local_rotation = p ? glm::inverse(p->rotation()) * world : world;
}

// Multiplies axis by axis and ignores rotation, so below a rotated, unevenly scaled parent it can
// differ from world_matrix().
Vec3 Transform::lossy_scale() const {
  const Transform* p = parent();
  return p ? p->lossy_scale() * local_scale : local_scale;
}

// The turn multiplies from the left; from the right it would go about the object's own up.
void Transform::rotate_about_world_up(float degrees) {
  set_rotation(glm::angleAxis(glm::radians(degrees), kUp) * rotation());
}

Vec3 Transform::transform_point(const Vec3& local) const {
  return Vec3(world_matrix() * Vec4(local, 1.0f));
}

// Needs a nonzero scale on every axis up the chain, or the matrix has no inverse.
Vec3 Transform::inverse_transform_point(const Vec3& world) const {
  return Vec3(glm::inverse(world_matrix()) * Vec4(world, 1.0f));
}

}  // namespace hm
