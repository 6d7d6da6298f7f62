#pragma once
// The map camera's pan and pinch: one finger drags the map, two fingers zoom it, and the map
// rig (the camera's parent) is kept inside the level's rectangle with the zoom-out limited per
// level. It runs only while the map is open, and records whether the player has panned and
// pinched at least once (the map hint reads both).
#include "platform/core/component.hpp"

namespace game {

class TouchCamera : public hm::Component {
public:
  float perspectiveZoomSpeed = 0.1f;  // degrees of field of view per pixel of pinch
  float orthoZoomSpeed = 0.01f;       // orthographic size per pixel of pinch
  float speed = 5.5f;                 // world units per pixel of finger travel per second
  float ortoStartValue = 45.93f;      // the largest orthographic size (zoom-out limit)
  int LoadedLevelID = 0;
  bool touching = false;  // panned at least once in this level
  bool pinching = false;  // touched with two fingers at least once in this level

  // Clamps the map rig into the current level's rectangle; called after every pan.
  void MapBorders();

  void on_first_frame() override;
  void on_frame() override;

  static constexpr float kMinOrthographicSize = 17;
};

}  // namespace game
