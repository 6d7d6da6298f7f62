#pragma once
// The joystick-mode follow camera ("glide camera"), on the player camera. Each physics step it
// glides its position to `target` (in the level content the camera dummy that the joystick
// controller steps back and forth) with critically damped smoothing of time `dampTime`, and never
// past it. It sets only the position; the rotation comes from the level content and from the
// controller's 180-degree turn.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hm {
class Object;
}

namespace game {

class SmoothFollowM3 : public hm::Component {
public:
  float dampTime = 0.15f;
  hm::Vec3 velocity{0, 0, 0};
  hm::Ref<hm::Object> target;

  void on_physics_step() override;
};

// One step of critically damped smoothing from `current` to `destination` with no speed limit.
// `velocity` is carried from step to step. A step that would pass the destination ends on it
// with the velocity cleared.
hm::Vec3 glide_towards(const hm::Vec3& current, const hm::Vec3& destination, hm::Vec3& velocity,
                       float smooth_time, float dt);

}  // namespace game
