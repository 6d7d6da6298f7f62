#pragma once
// Engine parts that keep their own state beside the objects (physics, visibility, audio …).
// Kept apart from world.hpp so that a subsystem's header does not pull in the whole World.
namespace hm {

class World;

class Subsystem {
public:
  virtual ~Subsystem() = default;
  virtual void after_physics_step(World& /*world*/) {}
  virtual void after_frame(World& /*world*/) {}
  // Called before the objects of the old scene are destroyed.
  virtual void before_scene_unload(World& /*world*/) {}
};

}  // namespace hm
