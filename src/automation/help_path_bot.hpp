#pragma once
// The bot that plays a level through the joystick: it walks the markers of the level's help
// path ("HelpPath", its children in order) the way a player's thumb would, pushing the stick
// towards the next marker relative to where the main camera looks.
#include <vector>

#include "automation/bot.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"

namespace automation {

class HelpPathBot : public Bot {
public:
  // Reads the markers of the current scene; empty when the scene has no help path.
  static std::vector<hm::Vec3> markers_of(const hm::World& world);

  explicit HelpPathBot(std::vector<hm::Vec3> waypoints) : waypoints_(std::move(waypoints)) {}

  // Sets the "Movement" joystick for the next frame from the player's position.
  void drive(hm::World& world) override;
  bool arrived() const { return next_ >= waypoints_.size(); }

  // Closer than this (on the ground plane) counts as having reached a marker.
  float reach = 0.6f;

private:
  std::vector<hm::Vec3> waypoints_;
  std::size_t next_ = 0;
};

// The stick position that runs along `direction` for a camera looking along `camera_forward`
// with `camera_right`: both are flattened onto the ground first.
hm::Vec2 joystick_towards(const hm::Vec3& direction, const hm::Vec3& camera_forward, const hm::Vec3& camera_right);

}  // namespace automation
