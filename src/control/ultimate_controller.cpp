/*
 * Turns the movement joystick into one character move per physics step. on_first_frame gathers the
 * mover, the main camera and the speed that the steps rely on. Each step reads the stick, lets
 * MoveStop or MoveUp settle animation and footsteps, builds the planar motion, adds gravity and
 * moves the character, then advances a smooth turn. MoveJump and Turn180degreeButtonIE hand their
 * work over through velocity and isTurning, which a later step acts on.
 */
#include "control/ultimate_controller.hpp"

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/render/camera.hpp"

namespace game {
namespace {
// The stick counts as released only at (0, 0); any dead zone belongs to the joystick itself.
constexpr float kReleasedSquared = 9.9999994e-11f;
// Below this the stick walks towards the camera; at or below the second the dummy steps back.
constexpr float kTowardsCamera = -0.1f;
// These are stick y values, so more negative means a harder pull; between -0.1 and -0.25 the model
// turns round but the dummy stays.
constexpr float kStepBackPull = -0.25f;
constexpr float kFlipPull = -0.6f;
}  // namespace

float joystick_character_speed(const hm::Preferences& prefs) {
  if (prefs.has_key("SS_On")) return 8.0f;
  if (prefs.has_key("Instantiate_Maze") || prefs.has_key("Instantiate_Soldier")) return 4.5f;
  if (prefs.has_key("Instantiate_Doogie") || prefs.has_key("Instantiate_Devil")) return 6.0f;
  if (prefs.has_key("Instantiate_Voxelkin")) return 5.5f;
  if (prefs.has_key("Instantiate_African")) return 5.0f;
  return 4.5f;
}

void UltimateController::on_create() { Instance = hm::Ref<UltimateController>(this); }

void UltimateController::on_first_frame() {
  moveForward = true;
  character = hm::Ref<hm::CharacterMover>(object().get<hm::CharacterMover>());
  hm::Camera* camera = hm::main_camera(world());
  if (!camera) {
    hm::log::error(kNoMainCameraError);
    return;
  }
  speed = joystick_character_speed(prefs());
  startSpeed = speed;
  mainCamera = hm::Ref<hm::Object>(&camera->object());
  if (hm::Object* dummy = cameraDummyObj.get()) cameraDummyZpos = dummy->transform.local_position.z;
  isDevilCS = prefs().has_key("Instantiate_Devil");
}

// Without a main camera (start-up stopped) or a mover there is no direction to run in and
// nothing to move, so the step does nothing at all.
void UltimateController::on_physics_step() {
  hm::CharacterMover* mover = character.get();
  hm::Object* camera = mainCamera.get();
  if (!mover || !camera) return;
  const float dt = time().delta;

  const hm::Vec2 p = hm::input(world()).joystick("Movement");
  moveJoyPosition = p;
  if (glm::dot(p, p) < kReleasedSquared) {
    MoveStop();
  } else {
    hm::Vec3 forward = camera->transform.forward();
    forward.y = 0;
    // Normalizing after dropping y keeps the forward speed independent of the camera's pitch.
    cameraForward = hm::normalized_or_zero(forward);
    moveForward = true;
    MoveUp();
  }

  hm::Vec3 m{0, 0, 0};
  // Once MoveStop has cleared moveForward, this block is skipped until the stick moves again, so
  // the model keeps its last yaw while standing.
  if (moveForward && !stopMovingPopup) {
    m = (cameraForward * p.y + camera->transform.right() * p.x) * speed;
    hm::Object* model = mazeCharObject.get();
    hm::Object* dummy = cameraDummyObj.get();
    if (p.y >= kTowardsCamera) {
      if (model) model->transform.set_local_euler_angles({0, maxX * p.x, 0});
      if (dummy && cameraStepBack) {
        hm::Vec3& local = dummy->transform.local_position;
        // Only z differs from the target; at 5 units per second a 0.02 s step covers 0.1. The
        // exact comparison below relies on move_towards landing on the target itself.
        local = hm::move_towards(local, {local.x, local.y, cameraDummyZpos}, kStepBackRate * dt);
        if (local.z == cameraDummyZpos) cameraStepBack = false;
      }
    } else {
      // Facing the camera: 180 degrees with the stick straight back, turning with its x.
      if (model) model->transform.set_local_euler_angles({0, (1 - p.x) * 90 + 90, 0});
      if (dummy && p.y <= kStepBackPull && !cameraStepBack) {
        hm::Vec3& local = dummy->transform.local_position;
        local = hm::move_towards(local, {local.x, local.y, kStepBackZ}, kStepBackRate * dt);
        if (local.z == kStepBackZ) cameraStepBack = true;
      }
    }
  }

  // Gravity enters twice: once through the carried velocity and once directly.
  const hm::Vec3 g = hm::physics(world()).gravity;
  velocity.y += g.y * dt;
  m = (m + velocity + g) * dt;
  mover->move(m);
  movement2 = m;
  // Checked after the move, so a jump speed set between steps gets one move before this can clear
  // it. Clearing stops fall speed from building up on the ground.
  if (mover->is_grounded()) velocity = {0, 0, 0};

  Turn180degreeButton();
}

void UltimateController::MoveUp() {
  hm::CharacterMover* mover = character.get();
  if (!mover || !mover->is_grounded()) return;
  AudioFootsteps();
  if (moveForward && !stopMovingPopup) {
    stopStopFunction = false;
    object().broadcast("Move_Run");
  }
}

void UltimateController::MoveStop() {
  hm::CharacterMover* mover = character.get();
  // Without the latch, Move_Stop would be broadcast on every grounded step with the stick
  // released. A release in mid-air returns here without setting it, so the stop is tried again
  // each step until landing.
  if (stopStopFunction || !mover || !mover->is_grounded()) return;
  AudioFootstepsStop();
  object().broadcast("Move_Stop");
  moveForward = false;
  stopStopFunction = true;
}

// Under a popup (map, end panel) or the pause panel the runner neither jumps nor turns: the
// take-off or the turn would only wait for play to resume.
bool UltimateController::held_by_popup() const { return stopMovingPopup || time().time_scale == 0; }

void UltimateController::MoveJump() {
  if (held_by_popup()) return;
  AudioFootstepsStop();
  if (hm::AudioSource* source = _audiosourceJoy.get()) source->play_one_shot(jump_joy);
  hm::CharacterMover* mover = character.get();
  if (!mover || !mover->is_grounded()) return;
  object().broadcast("Move_Jump");
  // Assigned rather than added, so leftover vertical speed does not change the jump.
  velocity.y = jumpSpeed;
}

void UltimateController::Turn180degreeButtonIE() {
  // A press during a turn changes nothing, because the direction depends on turned, which flips
  // only at the end.
  if (!held_by_popup()) isTurning = true;
}

void UltimateController::Turn180degreeButton() {
  if (!isTurning) return;
  hm::Object* rotated = playerObject.get();
  hm::Object* camera = mainCamera.get();
  if (!rotated || !camera) return;
  // At 400 degrees per second a 0.02 s step turns 8 degrees, so 180 degrees take 23 steps.
  const float step = kTurnRate * time().delta;
  const hm::Vec3 camera_angles = camera->transform.local_euler_angles();
  const float facing = turned ? 0.0f : 180.0f;
  hm::Transform& t = rotated->transform;
  t.set_local_euler_angles(hm::move_towards(t.local_euler_angles(), hm::Vec3{0, facing, 0}, step));
  camera->transform.set_local_euler_angles(
      hm::move_towards(camera_angles, hm::Vec3{camera_angles.x, facing, camera_angles.z}, step));
  const float yaw = t.local_euler_angles().y;
  if (!turned && yaw >= 180.0f) {
    isTurning = false;
    turned = true;
  } else if (turned && yaw <= 0.0f) {
    isTurning = false;
    turned = false;
  }
}

void UltimateController::Turn180degree() {
  // A pull of -0.7 passes and -0.6 does not; enable180degree then blocks further flips.
  if (moveJoyPosition.y >= kFlipPull || enable180degree) return;
  hm::Object* rotated = playerObject.get();
  hm::Object* camera = mainCamera.get();
  if (rotated) rotated->transform.rotate_about_world_up(180.0f);
  enable180degree = true;
  if (camera) camera->transform.rotate_about_world_up(180.0f);
}

void UltimateController::AudioFootsteps() {
  hm::AudioSource* source = _audiosourceJoy.get();
  // MoveUp calls this on every grounded step with the stick held, so a playing source is left
  // alone to keep the loop from restarting.
  if (!source || source->is_playing() || isDevilCS) return;
  source->clip = footsteps_joy;
  source->loop = true;
  source->play();
}

void UltimateController::AudioFootstepsStop() {
  hm::AudioSource* source = _audiosourceJoy.get();
  if (!source) return;
  source->clip = footsteps_joy;
  source->stop();
}

}  // namespace game
