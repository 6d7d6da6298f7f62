#pragma once
// Keeps the runner in sight of the camera it sits on. Each frame it points the window's sight
// cut (`RenderSettings::sight`) at the runner's body and looks along straight lines from the
// camera to the runner's thighs, waist and head: every wall or solid prop (tag "StopMovement") on such a
// line gets a `FadedOccluder` that eases in to fully cut away, and eases back out, then switches
// off, once it no longer hides the runner. Switched off (the map view turns the player camera
// off), it drops the cut and every fade at once.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace hm {
class Camera;
class FadedOccluder;
class Object;
}  // namespace hm

namespace game {

class SightKeeper : public hm::Component {
public:
  hm::Ref<hm::Object> runner;
  float fade_in_seconds = 0.12f;   // solid to cut away
  float fade_out_seconds = 0.35f;  // cut away to solid again
  float radius_margin = 0.3f;      // the cut reaches this far beyond the body's half height

  void on_frame() override;
  void on_disable() override;

  // The walls faded at this moment, fully or part of the way.
  std::vector<hm::FadedOccluder*> fading() const;

private:
  struct Fade {
    hm::Ref<hm::FadedOccluder> occluder;
    bool hides = false;  // on a sight line this frame
  };
  void mark_hiding(hm::Object& wall);
  std::vector<Fade> fades_;
};

// The points of the runner the keeper keeps clear, in world space: the waist (the capsule's
// centre), the thighs (0.4 of the way from there to the feet) and the head (0.1 inside the capsule's
// top). A runner without a capsule gives its position three times.
std::vector<hm::Vec3> kept_points(const hm::Object& runner);

// The objects tagged "StopMovement" whose colliders cross the straight line from `from` to `to`
// (triggers left out), nearest first.
std::vector<hm::Object*> walls_between(hm::World& world, const hm::Vec3& from, const hm::Vec3& to);

}  // namespace game
