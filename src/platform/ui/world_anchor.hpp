#pragma once
// Pins a widget to a point of the 3D scene: each frame it moves its own RectLayout to where the
// main camera sees `target` (plus `offset`, turned with the target), so a name or a price stays under the object
// it belongs to whatever camera or screen size. The widget should sit directly below its
// canvas, whose rectangle starts at the screen's corner.
//
// Its children show only while the point is in front of the camera and `shown_with` (the
// target when left empty) is active in the hierarchy; with `invert` they show while it is not,
// for a sign that takes the place of something bought.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace hm {

class Object;

class WorldAnchor : public Component {
public:
  Ref<Object> target;
  Vec3 offset{0, 0, 0};  // in the target's frame: turns with it, does not scale with it
  Ref<Object> shown_with;
  bool invert = false;

  void on_first_frame() override { follow(); }
  void on_frame() override { follow(); }
  // Places the widget now (the frame step does this itself).
  void follow();
};

}  // namespace hm
