#pragma once
// A piece of scenery that may be cut away where it stands between the camera and what the
// camera keeps in sight (`RenderSettings::sight`). While the component is live, the window
// dithers out the object's pixels near the sight line, by `amount`, and sight lines pass through
// its colliders: the player sees the runner through the cut, so the runner counts as seen
// (automation/runner_visibility). Switching the fade off again is disabling or removing the
// component, or easing `amount` back to 0.
#include "platform/core/component.hpp"

namespace hm {

class FadedOccluder : public Component {
public:
  float amount = 1;  // 0 solid … 1 fully cut away near the sight line
};

}  // namespace hm
