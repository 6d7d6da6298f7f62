#pragma once
// A solid box collider at a place: the floors and walls test scenes are made of.
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"

namespace test {

inline hm::Object& solid_box(hm::World& world, const char* name, hm::Vec3 centre, hm::Vec3 size) {
  hm::Object& o = world.create(name);
  o.transform.local_position = centre;
  o.add<hm::BoxCollider>().size = size;
  return o;
}

}  // namespace test
