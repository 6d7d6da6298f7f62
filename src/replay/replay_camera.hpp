#pragma once
// The watcher's own camera over a replayed run. It orbits a point that follows the runner: a
// drag turns it round the runner and up or down, the wheel, a pinch and +/− bring it nearer or
// farther, and the held direction keys (WASD or the arrows) move the point it looks at over the
// maze. The run's own follow camera keeps running untouched underneath (swipe steering and the
// sight cut read it), so watching from here cannot change the run: only the picture is drawn
// from this camera (hm::ViewOverride) while it is on.
#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"
#include "platform/core/subsystem.hpp"
#include "platform/render/camera.hpp"

namespace replay {

// What the watcher did to the free camera in one display frame.
struct FreeCameraInput {
  hm::Vec2 drag{0, 0};  // pixels one finger (the left mouse button) moved, y up
  float pinch = 0;      // pixels two fingers' gap grew (the right mouse drag spreads them)
  float wheel = 0;      // mouse wheel notches, up positive (nearer)
  hm::Vec2 move{0, 0};  // held direction keys, x right, y ahead, each −1 … 1
  int zoom = 0;         // +1 while + is held (nearer), −1 while − is held
};

class FreeCamera : public hm::Subsystem {
public:
  // The orbit, in degrees and world units.
  static constexpr float kMinPitch = 8, kMaxPitch = 85;
  static constexpr float kMinDistance = 2.5f, kMaxDistance = 70;
  static constexpr float kDegreesPerPixel = 0.3f;
  static constexpr float kMoveSpeed = 1.2f;  // the looked-at point per second, in distances

  bool on() const { return on_; }
  // On: the picture comes from here, starting where the run's camera stands so that the view
  // does not jump; off: the run's camera again.
  void set_on(hm::World& world, bool on);
  // Once per display frame while a replay is watched: follows the runner, answers the watcher,
  // and places the picture.
  void update(hm::World& world, const FreeCameraInput& input, float seconds);
  // Off, the looked-at point back on the runner: watching has ended.
  void reset(hm::World& world);
  // After each step of the World: the runner has moved, the camera goes with it.
  void after_frame(hm::World& world) override;

  float yaw() const { return yaw_; }      // where the camera stands round the point, 0 = behind it (−z)
  float pitch() const { return pitch_; }  // above the ground plane
  float distance() const { return distance_; }
  hm::Vec3 offset() const { return offset_; }  // of the looked-at point from the runner
  hm::ViewPose pose() const { return pose_; }

private:
  // The point the camera orbits: above the runner's feet, moved by the keys.
  hm::Vec3 focus(hm::World& world) const;
  void place(hm::World& world);

  bool on_ = false;
  float yaw_ = 0;
  float pitch_ = 35;
  float distance_ = 12;
  hm::Vec3 offset_{0, 0, 0};
  hm::ViewPose pose_;
};

FreeCamera& free_camera(hm::World& world);

}  // namespace replay
