#pragma once
// The swipe-mode follow camera ("bumper camera"), on the player camera. When created it becomes
// a child of `target`, keeping its world place, so every move and turn of the player carries it
// along before any smoothing; this happens in both control modes, because the control set-up
// switches only the per-step work between this and the joystick-mode camera.
//
// Each physics step it eases towards the point `height` above and `distance` behind the target
// and turns to look at `targetLookAtOffset`. A ray cast backwards from the target (the bumper)
// that meets a wall within `bumperDistanceCheck` pulls the wanted point in front of that wall, so
// the camera never ends up behind it.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hm {
class Object;
}

namespace game {

class SmoothFollowWithCameraBumper : public hm::Component {
public:
  hm::Ref<hm::Object> target;
  float distance = 3.0f;
  float height = 1.0f;
  float damping = 5.0f;
  bool smoothRotation = true;
  float rotationDamping = 10.0f;
  hm::Vec3 targetLookAtOffset{0, 0, 0};
  float bumperDistanceCheck = 2.5f;
  float bumperCameraHeight = 1.0f;
  hm::Vec3 bumperRayOffset{0, 0, 0};

  void on_create() override;
  void on_physics_step() override;
};

// The rotation whose forward (+z) is `direction` and whose up leans towards `up`; `fallback`
// when the direction is zero or parallel to `up`.
hm::Quat look_rotation(const hm::Vec3& direction, const hm::Vec3& up, const hm::Quat& fallback);

}  // namespace game
