#pragma once
// The character mover: an upright capsule moved by explicit displacements, sliding along walls
// and floors instead of passing through them.
#include "platform/physics/colliders.hpp"

namespace hm {

// Given to every live component of the mover's object for each collider the mover touched
// during a move.
struct MoverContact {
  Collider* collider = nullptr;
  Object* object = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  Vec3 move_direction{0, 0, 0};
  float move_length = 0;
};

struct MoveResult {
  bool sides = false;
  bool above = false;
  bool below = false;
};

class CharacterMover : public CapsuleCollider {
public:
  float skin_width = 0.02f;
  float slope_limit_degrees = 45.0f;
  // Not used yet: the mover climbs only ledges that its round base rides over.
  float step_offset = 0.3f;

  bool is_body() const override { return true; }

  // Moves by `displacement` (world units), resolving contact with every solid collider, and
  // reports contacts. Grounded and velocity reflect this move.
  MoveResult move(const Vec3& displacement);
  bool is_grounded() const { return grounded_; }
  // Actual displacement of the last move divided by the frame's delta time.
  Vec3 velocity() const { return velocity_; }

private:
  bool grounded_ = false;
  Vec3 velocity_{0, 0, 0};
};

}  // namespace hm
