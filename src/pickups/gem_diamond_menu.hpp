#pragma once
// The diamond of the menu: turns about the world's vertical axis, 20 degrees per second, all the
// time (there are few such decorations, so they skip the visibility test of the maze's pickups).
#include "platform/core/component.hpp"

namespace game {

class GemDiamondmenu : public hm::Component {
public:
  static constexpr float kSpinRate = 20.0f;
  void on_frame() override;
};

}  // namespace game
