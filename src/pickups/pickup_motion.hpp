#pragma once
// What every pickup does the same way: only the player takes it; while a camera sees it, it
// spins; once taken it flies off towards a point high above the maze while its burst effect
// stays where it was taken.
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "platform/physics/colliders.hpp"

namespace game::pickup {

inline constexpr hm::Vec3 kFlyTarget{0, 1000, 0};
inline constexpr float kFlySpeed = 30.0f;  // units per second

bool is_player(const hm::Collider& other);

// Turns about the world's vertical axis through the object, by `degrees_per_second` × `dt`.
void spin_about_world_up(hm::Transform& transform, float degrees_per_second, float dt);

// One frame of the flight: at most kFlySpeed × dt towards `target`, landing on it exactly when
// it is nearer; then the burst effect (a child, so it moved along) is put back at `taken_at`.
void fly_step(hm::Transform& transform, const hm::Vec3& target, float dt, hm::Object* burst,
              const hm::Vec3& taken_at);

// The burst effect is the pickup's first child; it is switched on and returned (nullptr when
// the pickup has no child).
hm::Object* show_burst_effect(hm::Object& pickup);

// A pickup's trigger stands still until it is taken. Marking its colliders as moving makes the
// physics re-test them every step while it flies, so the player leaving the trigger is noticed.
void let_triggers_move(hm::Object& pickup);

}  // namespace game::pickup
