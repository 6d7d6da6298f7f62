#pragma once
// The diamond: the speed boost, swipe-mode side and the visible part (spin, flame, sounds,
// fly-off). Taken, it raises the swipe controller's speed to 8 and shows the flame for 7 s, then
// puts the character's normal speed back and goes. With the permanent speed item bought
// ("SS_On") the flame and speed 8 hold for the whole level and diamonds are only collected for
// show. The joystick-mode side of the same diamond is gemDiamondCS.
//
// It acts the same in both control modes: in joystick mode it writes the speed of the swipe
// controller, which is inactive then and does not use it.
#include "control/camera_relative_control.hpp"
#include "control/music_switcher.hpp"
#include "flow/inst_character.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace game {

class GemDiamond : public hm::Component {
public:
  bool shouldFlyUp = false;
  hm::Vec3 targetPosition{0, 0, 0};
  hm::Vec3 currentPosition{0, 0, 0};
  hm::Ref<musicSwitcher> musicSwitcherScript;
  hm::Ref<CameraRelativeControl> CameraRelativeControlScript;
  hm::Ref<instCharacter> instCharacterScript;
  hm::Ref<hm::Object> flame;  // the speed flame on the player
  bool isSS_on = false;       // the permanent speed item is on for this level
  bool GemDiamondCulling = false;  // a camera sees it

  static constexpr float kSpinRate = 20.0f;      // degrees per second
  static constexpr float kBoostSpeed = 8.0f;
  static constexpr float kBoostSeconds = 7.0f;
  static constexpr float kShowDestroyDelay = 8.0f;  // a diamond taken under the permanent boost

  // Ends the boost this diamond gave, and the diamond with it.
  hm::Sequence BackToNormalSpeed();

  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_enter(hm::Collider& other) override;
  void on_became_visible() override { GemDiamondCulling = true; }
  void on_became_invisible() override { GemDiamondCulling = false; }

private:
  void SetSwipeSpeed(float speed);

  hm::Ref<hm::Object> fireworks_effects;
};

}  // namespace game
