#pragma once
// On the map camera: a bright disc high above the runner, over the walls, so the player finds
// the runner on the map at any zoom. The disc shows only while the map camera does (the
// runner's own camera is off then, so no other view ever draws it), follows the runner and
// keeps about the same size on the screen whatever the zoom: its width is a share of the
// picture's height. It is an object of its own, not below the runner, so nothing that looks
// at the runner's parts (its bounds, its shadow, its colliders) sees it.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace content {

class MapMarker : public hm::Component {
public:
  hm::Ref<hm::Object> marker;  // the disc, inactive while the map is closed
  hm::Ref<hm::Object> runner;
  float height = 2.6f;          // above the runner's centre: over the tallest wall
  float screen_share = 0.045f;  // its width over the picture's height

  void on_enable() override;
  void on_disable() override;
  void on_frame() override;

private:
  void fit();
};

}  // namespace content
