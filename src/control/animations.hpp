#pragma once
// Swipe-mode and menu animation of a character model: every frame it looks at the swipe
// controller and shows the clip that matches, by a plain play (a clip already showing goes on
// without rewinding):
//  - in the scene named "menu" (swipe mode), or in the menu scene at build index 0 (joystick
//    mode), the displayed character idles;
//  - in a level in swipe mode: "run" while `JoyRightScript` runs forward on the ground, "idle"
//    on the ground otherwise, "jump" while its mover is in the air;
//  - in a level in joystick mode it does nothing: animationsMaze on the same model follows the
//    joystick controller's messages there.
// The control mode and scene name are read on the first frame.
//
// Wiring: put it on the model object, the one that carries the Animator (the object
// build_roster_character returns), next to animationsMaze.
//  - In a level, set `JoyRightScript` to the player's CameraRelativeControl; each of the six
//    character models under the player gets its own `animations`.
//  - In the menu, leave `JoyRightScript` empty: the display characters idle in either mode.
// Without a controller, or before the controller has found its mover, the character counts as
// standing on the ground, so it idles.
#include <string>

#include "platform/animation/animator.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace game {

class CameraRelativeControl;

class animations : public hm::Component {
public:
  hm::Ref<CameraRelativeControl> JoyRightScript;
  std::string LevelName;
  bool isJoystickControl = false;

  void on_first_frame() override;
  void on_frame() override;

  static constexpr const char* kMenuSceneName = "menu";
  static constexpr int kMenuSceneIndex = 0;

private:
  // The clip the swipe controller's state asks for.
  const char* swipe_clip() const;
  hm::Ref<hm::Animator> animator_;
};

}  // namespace game
