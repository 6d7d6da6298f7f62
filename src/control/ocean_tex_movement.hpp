#pragma once
// Scrolls the main texture of its object's first material: each frame the offset becomes
// (-t × scrollSpeed, dir), t the game time in seconds. Water, lava, a glowing arrow on the floor.
#include "platform/core/component.hpp"

namespace game {

class OceanTexMovement : public hm::Component {
public:
  float scrollSpeed = 0.01f;
  float dir = 0;

  void on_frame() override;
};

}  // namespace game
