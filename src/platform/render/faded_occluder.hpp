#pragma once
// A piece of scenery that may be cut away where it stands between the camera and what the
// camera keeps in sight (`RenderSettings::sight`). While the component is live, the window
// dithers out the object's pixels near the sight line, by `amount`, and sight lines pass through
// its colliders: the player sees the runner through the cut, so the runner counts as seen
// (automation/runner_visibility). Switching the fade off again is disabling or removing the
// component, or easing `amount` back to 0.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/subsystem.hpp"

namespace hm {

class FadedOccluder : public Component {
public:
  float amount = 1;  // 0 solid … 1 fully cut away near the sight line

  void on_create() override;
};

// Every FadedOccluder of the World, so that the renderer finds the faded objects without
// asking each object for its components every frame.
class FadedOccluders : public Subsystem {
public:
  void add(FadedOccluder& occluder);
  // The live ones with an amount above 0.
  std::vector<const FadedOccluder*> fading();

private:
  std::vector<Ref<FadedOccluder>> all_;
};

}  // namespace hm
