#pragma once
// The map camera's pan and pinch: one finger drags the map, two fingers zoom it, and the map
// rig (the camera's parent) is kept inside the level's rectangle with the zoom-out limited per
// level. It runs only while the map is open, and records whether the player has panned and
// pinched at least once (the map hint reads both).
//
// The camera looks straight down with +x to the right of the picture and +z up it, so moving
// the rig by minus the finger's travel moves the map with the finger. Touches that began on an
// interface button (the map's close button) belong to the button and are not counted here.
//
// While it runs it asks the desktop for pan-and-zoom gestures (hm::Input::pan_zoom): the
// direction keys then drag one finger, +/− and the wheel pinch two (docs/input.md).
#include <optional>

#include "platform/core/component.hpp"

namespace game {

// A level's zoom-out limit and the rectangle its map rig may be panned in (world x and z).
struct MapLimits {
  float ortoStartValue = 0;
  float x_min = 0, x_max = 0, z_min = 0, z_max = 0;
};
// The table for level indices 1 to 8; nothing for any other index.
std::optional<MapLimits> map_limits(int level_index);

class TouchCamera : public hm::Component {
public:
  float perspectiveZoomSpeed = 0.1f;  // degrees of field of view per pixel of pinch
  float orthoZoomSpeed = 0.01f;       // orthographic size per pixel of pinch
  float speed = 5.5f;                 // world units per pixel of finger travel per second
  float ortoStartValue = 45.93f;      // the largest orthographic size (zoom-out limit)
  int LoadedLevelID = 0;
  bool touching = false;  // panned at least once in this level
  bool pinching = false;  // touched with two fingers at least once in this level

  // Clamps the map rig into the current level's rectangle (height 0); called after every pan.
  void MapBorders();

  void on_enable() override;
  void on_disable() override;
  void on_first_frame() override;
  void on_frame() override;

  static constexpr float kMinOrthographicSize = 17;
  static constexpr float kMinFieldOfView = 0.1f;
  static constexpr float kMaxFieldOfView = 179.9f;
};

}  // namespace game
