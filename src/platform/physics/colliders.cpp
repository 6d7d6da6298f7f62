#include "platform/physics/colliders.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/shapes.hpp"

namespace hm {

// Registration follows liveness: a collider takes part exactly while its component is live.
void Collider::on_enable() { physics(world()).add(*this); }

void Collider::on_disable() { physics(world()).remove(*this); }

Aabb BoxCollider::world_bounds() const { return shape_bounds(world_shape(*this)); }

Aabb SphereCollider::world_bounds() const { return shape_bounds(world_shape(*this)); }

Aabb CapsuleCollider::world_bounds() const { return shape_bounds(world_shape(*this)); }

PhysicsWorld& physics(World& world) { return world.system<PhysicsWorld>(); }

}  // namespace hm
