#pragma once
// Colliders: the shapes physics knows. Each is a component on the object it shapes; it joins
// the object's PhysicsWorld while live and leaves it when disabled or destroyed.
//
// Shapes are given in the object's local space (centre, size/radius/height along local y) and
// follow the object's world transform; scale multiplies them.
//
// A collider is a *body* when it moves by itself: the character mover always, any other one when
// `moving` is set (a flying pickup, a ghost, a test's probe). Trigger events happen between a
// trigger and another collider when at least one of the two is a body or a trigger; two static
// solid colliders never produce events, which is what keeps a maze of thousands of walls cheap.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hm {

struct Aabb {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  bool overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
};

enum class ShapeKind { Box, Sphere, Capsule };

class Collider : public Component {
public:
  bool is_trigger = false;
  // A static solid collider (not a trigger, not moving) is kept where it was when it became
  // live: one that is moved must be disabled and enabled again, or have `moving` set.
  bool moving = false;
  Vec3 center{0, 0, 0};

  virtual ShapeKind kind() const = 0;
  virtual Aabb world_bounds() const = 0;
  virtual bool is_body() const { return moving; }

  void on_enable() override;
  void on_disable() override;

  // Set by the physics world while registered; used by its broad phase.
  int physics_slot = -1;
};

class BoxCollider : public Collider {
public:
  Vec3 size{1, 1, 1};
  ShapeKind kind() const override { return ShapeKind::Box; }
  Aabb world_bounds() const override;
};

class SphereCollider : public Collider {
public:
  float radius = 0.5f;
  ShapeKind kind() const override { return ShapeKind::Sphere; }
  Aabb world_bounds() const override;
};

// Upright capsule: `height` is the full height including both caps, along local y.
class CapsuleCollider : public Collider {
public:
  float radius = 0.5f;
  float height = 2.0f;
  ShapeKind kind() const override { return ShapeKind::Capsule; }
  Aabb world_bounds() const override;
};

}  // namespace hm
