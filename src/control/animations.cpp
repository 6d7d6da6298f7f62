/*
 * Chooses a clip anew on each frame from the mode and scene name stored on the first frame, plus
 * the swipe controller's current state. Until that first frame has found an Animator, nothing is
 * played.
 */
#include "control/animations.hpp"

#include "control/camera_relative_control.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {

void animations::on_first_frame() {
  LevelName = world().active_scene_name();
  isJoystickControl = prefs().has_key("Controls_Joystick");
  animator_ = hm::Ref<hm::Animator>(object().get<hm::Animator>());
}

const char* animations::swipe_clip() const {
  const CameraRelativeControl* control = JoyRightScript.get();
  const hm::CharacterMover* mover = control ? control->character.get() : nullptr;
  const bool grounded = !mover || mover->is_grounded();
  if (control && control->moveForward && grounded) return "run";
  return grounded ? "idle" : "jump";
}

void animations::on_frame() {
  hm::Animator* animator = animator_.get();
  if (!animator) return;
  if (isJoystickControl) {
    // In a joystick level the function must return without playing, or it would override the
    // cross-fades of animationsMaze on the same Animator.
    if (world().active_scene_index() == kMenuSceneIndex) animator->play("idle");
    return;
  }
  animator->play(LevelName == kMenuSceneName ? "idle" : swipe_clip());
}

}  // namespace game
