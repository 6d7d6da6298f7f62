#pragma once
// Position, rotation and scale of an object, local to its parent and in the world.
// World values are derived from the parent chain on each call; nothing is cached, so moving a
// parent moves its children with no bookkeeping.
#include "platform/core/math.hpp"

namespace hm {

class Object;

class Transform {
public:
  explicit Transform(Object& owner) : owner_(owner) {}

  Vec3 local_position{0, 0, 0};
  Quat local_rotation{1, 0, 0, 0};
  Vec3 local_scale{1, 1, 1};

  Vec3 local_euler_angles() const { return euler_from_quat(local_rotation); }
  void set_local_euler_angles(const Vec3& degrees) { local_rotation = quat_from_euler(degrees); }

  Vec3 position() const;
  void set_position(const Vec3& world);
  Quat rotation() const;
  void set_rotation(const Quat& world);
  Vec3 euler_angles() const { return euler_from_quat(rotation()); }
  Vec3 lossy_scale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Turns by `degrees` about the world's vertical axis through the object's own position.
  void rotate_about_world_up(float degrees);
  void translate(const Vec3& world_offset) { set_position(position() + world_offset); }

  Mat4 local_matrix() const;
  Mat4 world_matrix() const;
  Vec3 transform_point(const Vec3& local) const;
  Vec3 inverse_transform_point(const Vec3& world) const;

private:
  const Transform* parent() const;
  Object& owner_;
};

}  // namespace hm
