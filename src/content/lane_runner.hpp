#pragma once
// Walks a mover straight along +z under gravity until the level is finished: the minimal level's
// demo player.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace content {

class LaneRunner : public hm::Component {
public:
  float speed = 4.5f;
  void on_physics_step() override;

private:
  hm::Vec3 fall_{0, 0, 0};
};

}  // namespace content
