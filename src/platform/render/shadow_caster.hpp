#pragma once
// An object that casts a shadow on what lies below it (the runner, gems, ghosts), so that the
// player can read its height above the floor during a jump. The window draws it; headless runs
// have nothing to draw.
#include "platform/core/component.hpp"

namespace hm {

class ShadowCaster : public Component {
public:
  float radius = 0.5f;    // of the shadow on the floor when the object stands on it
  float strength = 0.5f;  // how dark, 0 … 1, when standing on the floor; fades with height
};

}  // namespace hm
