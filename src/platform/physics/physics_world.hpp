#pragma once
// The physics subsystem of a World: the registered colliders, a broad phase, trigger events
// after each physics step, ray casts and the gravity setting.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/subsystem.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/colliders.hpp"

namespace hm {

struct RayHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Object* object = nullptr;
};

class PhysicsWorld : public Subsystem {
public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // Our choice: strong enough to keep runners on the floor, weak enough that the jump of the
  // joystick controller (8 units/s, with gravity applied twice per step) really lifts them.
  Vec3 gravity{0, -5.0f, 0};

  void add(Collider& collider);
  void remove(Collider& collider);

  // Nearest solid (optionally also trigger) collider along the ray within max_distance.
  bool raycast(const Vec3& origin, const Vec3& direction, float max_distance, RayHit& hit,
               bool include_triggers = false) const;
  // Which colliders a ray stops at; it passes through the ones the filter refuses.
  using RayFilter = std::function<bool(const Collider&)>;
  // Nearest collider along the ray, triggers included, that `stops_at` accepts (an empty filter
  // accepts every one). Not an overload of raycast: a plain lambda would also convert to its bool.
  bool raycast_filtered(const Vec3& origin, const Vec3& direction, float max_distance, RayHit& hit,
                        const RayFilter& stops_at) const;

  // Used by CharacterMover::move.
  MoveResult move_capsule(CharacterMover& mover, const Vec3& displacement,
                          std::vector<MoverContact>& contacts);

  void after_physics_step(World& world) override;
  void before_scene_unload(World& world) override;

  std::size_t collider_count() const;

private:
  bool cast_ray(const Vec3& origin, const Vec3& direction, float max_distance, RayHit& hit,
                bool include_triggers, const RayFilter* stops_at) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

PhysicsWorld& physics(World& world);

}  // namespace hm
