#include "replay/replay_camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace replay {
namespace {

constexpr float kFocusHeight = 1.0f;     // the runner's waist above its feet
constexpr float kNotchZoom = 0.85f;      // the distance per wheel notch up
constexpr float kPinchZoom = 0.004f;     // per pixel the fingers spread
constexpr float kKeyZoom = 1.5f;         // per second + is held (as e^)

float radians(float degrees) { return degrees * 3.14159265f / 180.0f; }
float degrees(float radians) { return radians * 180.0f / 3.14159265f; }

}  // namespace

hm::Vec3 FreeCamera::focus(hm::World& world) const {
  const hm::Object* runner = world.find_with_tag("Player");
  const hm::Vec3 base = runner ? runner->transform.position() + hm::Vec3{0, kFocusHeight, 0} : hm::Vec3{0, kFocusHeight, 0};
  return base + offset_;
}

void FreeCamera::place(hm::World& world) {
  const float yaw = radians(yaw_), pitch = radians(pitch_);
  const hm::Vec3 towards_camera{std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch)};
  pose_.position = focus(world) + towards_camera * distance_;
  // Euler x tilts the view down, y turns it: looking back along towards_camera.
  pose_.rotation = hm::quat_from_euler({pitch_, -yaw_, 0});
  if (on_) hm::view_override(world).pose = pose_;
}

void FreeCamera::set_on(hm::World& world, bool on) {
  if (on == on_) return;
  on_ = on;
  if (!on) {
    hm::view_override(world).pose.reset();
    return;
  }
  // Start where the run's camera stands, round the runner as it is now.
  offset_ = {0, 0, 0};
  if (const hm::Camera* camera = hm::main_camera(world)) {
    const hm::Vec3 from = camera->transform().position() - focus(world);
    const float length = glm::length(from);
    if (length > 0.01f) {
      distance_ = std::clamp(length, kMinDistance, kMaxDistance);
      pitch_ = std::clamp(degrees(std::asin(std::clamp(from.y / length, -1.0f, 1.0f))), kMinPitch, kMaxPitch);
      yaw_ = degrees(std::atan2(from.x, -from.z));
    }
  }
  place(world);
}

void FreeCamera::update(hm::World& world, const FreeCameraInput& input, float seconds) {
  if (!on_) return;
  yaw_ = std::fmod(yaw_ - input.drag.x * kDegreesPerPixel, 360.0f);
  pitch_ = std::clamp(pitch_ - input.drag.y * kDegreesPerPixel, kMinPitch, kMaxPitch);
  float distance = distance_ * std::pow(kNotchZoom, input.wheel) * std::exp(-input.pinch * kPinchZoom) *
                   std::exp(-static_cast<float>(input.zoom) * kKeyZoom * seconds);
  distance_ = std::clamp(distance, kMinDistance, kMaxDistance);
  if (input.move != hm::Vec2{0, 0}) {
    // Over the ground, the way the picture faces: ahead is away from the camera.
    const float yaw = radians(yaw_);
    const hm::Vec3 ahead{-std::sin(yaw), 0, std::cos(yaw)};
    const hm::Vec3 right{std::cos(yaw), 0, std::sin(yaw)};
    offset_ += (right * input.move.x + ahead * input.move.y) * (kMoveSpeed * distance_ * seconds);
  }
  place(world);
}

void FreeCamera::after_frame(hm::World& world) {
  // The runner moved in this step: the camera goes with it.
  if (on_) place(world);
}

void FreeCamera::reset(hm::World& world) {
  if (on_) hm::view_override(world).pose.reset();
  on_ = false;
  offset_ = {0, 0, 0};
}

FreeCamera& free_camera(hm::World& world) { return world.system<FreeCamera>(); }

}  // namespace replay
