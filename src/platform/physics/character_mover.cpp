#include "platform/physics/character_mover.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"

// The mover resolves its capsule against solid colliders with collide-and-slide (see
// PhysicsWorld::move_capsule). `step_offset` is not used yet: the maze's floors are flat, and a
// ledge low enough for the rounded bottom cap to meet it at a walkable angle is climbed anyway.

namespace hm {

MoveResult CharacterMover::move(const Vec3& displacement) {
  // A mover that is not live takes no part in physics; moving it does nothing.
  if (!live() || physics_slot < 0) {
    velocity_ = Vec3{0, 0, 0};
    return {};
  }
  World& w = world();
  std::vector<MoverContact> contacts;
  const Vec3 before = transform().position();
  const MoveResult result = physics(w).move_capsule(*this, displacement, contacts);
  const Vec3 moved = transform().position() - before;
  const float dt = w.time().delta;
  velocity_ = dt > 0 ? moved / dt : Vec3{0, 0, 0};
  grounded_ = result.below;
  if (contacts.empty()) return result;

  // One call per touched collider for every live component of this object, through the World's
  // dispatcher. Callbacks may destroy anything, this mover included, so only the World and
  // snapshots are used from here on.
  std::vector<Ref<Collider>> touched;
  touched.reserve(contacts.size());
  for (const MoverContact& contact : contacts) touched.emplace_back(contact.collider);
  Object& self = object();
  for (std::size_t k = 0; k < contacts.size(); ++k) {
    w.call_live(self, [&](Component& receiver) {
      if (touched[k].get()) receiver.on_mover_contact(contacts[k]);
    });
  }
  return result;
}

}  // namespace hm
