#pragma once
// The gem of the achievements view: turns about its own forward axis, 20 degrees per second, all
// the time.
#include "platform/core/component.hpp"

namespace game {

class rotateGemAchv : public hm::Component {
public:
  static constexpr float kSpinRate = 20.0f;
  void on_frame() override;
};

}  // namespace game
