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
  // Called after the old scene is gone and before the new one is built, with its build index:
  // the store and the clock are as the new scene will first see them (run replays record them
  // here, and set them back here when they play the run again).
  virtual void before_scene_build(World& /*world*/, int /*build_index*/) {}
};

}  // namespace hm
