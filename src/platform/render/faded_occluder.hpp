#pragma once
// A piece of scenery drawn faded because it stands between the camera and the runner. While the
// component is live, sight lines pass through the colliders of its object: the player sees the
// runner through a faded wall, so the runner counts as seen (automation/runner_visibility).
// Switching the fade off again is disabling or removing the component.
#include "platform/core/component.hpp"

namespace hm {

class FadedOccluder : public Component {};

}  // namespace hm
