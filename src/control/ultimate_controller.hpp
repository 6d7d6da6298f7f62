#pragma once
// The joystick-mode controller. It sits on the player's object next to its character mover and
// moves the character once per physics step, relative to the main camera:
//  - the stick's y runs along the camera's flattened forward, its x along the camera's right;
//  - the model (`mazeCharObject`) turns its local yaw towards the direction of travel, and faces
//    the camera while the stick is pulled back;
//  - pulling back steps the camera dummy (what the joystick-mode camera chases) back to local
//    z −10, and pushing forward again brings it home to where it stood at the start;
//  - gravity acts through the carried velocity and once more directly each step; the jump button
//    gives `jumpSpeed` upwards when grounded;
//  - the 180-degree button turns `playerObject` and the main camera smoothly around and back;
//  - a popup (map view, end of level) suspends planar movement, jumps and turns but not gravity;
//    under the pause panel no physics step runs at all.
// It plays the footstep loop and the jump sound itself and tells the model's animation what to
// show by broadcasting "Move_Run", "Move_Stop" and "Move_Jump" from the player's object.
//
// Level content: `playerObject` below the player's object, the model and the camera dummy below
// `playerObject`, the main camera tagged "MainCamera".
#include "platform/audio/audio.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/process_state.hpp"
#include "platform/physics/character_mover.hpp"

namespace hm {
class Object;
class Preferences;
}  // namespace hm

namespace game {

class UltimateController : public hm::Component {
public:
  static inline hm::Static<hm::Ref<UltimateController>> Instance{};

  hm::Ref<hm::Object> playerObject;
  hm::Ref<hm::Object> mazeCharObject;
  hm::Ref<hm::Object> cameraDummyObj;
  hm::Ref<hm::Object> mainCamera;
  hm::Vec3 cameraForward{0, 0, 0};
  hm::Vec2 moveJoyPosition{0, 0};
  float speed = 4.5f;
  float jumpSpeed = 8.0f;
  hm::Ref<hm::CharacterMover> character;
  hm::Vec3 velocity{0, 0, 0};
  hm::Vec3 movement2{0, 0, 0};
  bool moveForward = true;
  bool stopStopFunction = false;
  bool enable180degree = false;
  float maxX = 90.0f;
  bool isTurning = false;
  bool turned = false;
  float cameraDummyZpos = 0;
  bool cameraStepBack = false;
  bool stopMovingPopup = false;
  hm::Ref<hm::AudioSource> _audiosourceJoy;
  hm::ClipHandle jump_joy;
  hm::ClipHandle footsteps_joy;
  // Same as `speed` until the first frame fixes it, so a speed power-up that ends on a level
  // whose start-up failed still leaves the character a speed to run with.
  float startSpeed = 4.5f;
  bool isDevilCS = false;

  // The per-step run and stop.
  void MoveUp();
  void MoveStop();
  // The jump button.
  void MoveJump();
  // The 180-degree button: starts the smooth turn, which runs in the physics steps.
  void Turn180degreeButtonIE();
  void Turn180degreeButton();
  // Instant flip, once per level, while the stick is pulled well back.
  void Turn180degree();
  void StopMoveBecausePopup() { stopMovingPopup = true; }
  void StartMoveBecausePopup() { stopMovingPopup = false; }
  void BackToStartSpeed() { speed = startSpeed; }
  void AudioFootsteps();
  void AudioFootstepsStop();

  void on_create() override;
  void on_first_frame() override;
  void on_physics_step() override;

  // A popup or the pause panel holds the runner where it is.
  bool held_by_popup() const;

  static constexpr const char* kNoMainCameraError =
      "Camera needs to be tagged as 'MainCamera' in order for the character controller to work "
      "correctly. Please assign the player's camera as the main camera.";
  static constexpr float kStepBackZ = -10.0f;
  static constexpr float kStepBackRate = 5.0f;    // camera dummy, units per second
  static constexpr float kTurnRate = 400.0f;      // smooth turn, degrees per second
};

// Running speed of the selected character: the permanent speed power-up first, then the
// character keys; 4.5 when nothing is selected.
float joystick_character_speed(const hm::Preferences& prefs);

}  // namespace game
