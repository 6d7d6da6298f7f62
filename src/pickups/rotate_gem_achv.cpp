/*
 * Turns the gem a little each frame, multiplying on the right so the axis tilts with it.
 */
#include "pickups/rotate_gem_achv.hpp"

#include "platform/core/object.hpp"
#include "platform/core/time.hpp"

namespace game {

void rotateGemAchv::on_frame() {
  const float degrees = kSpinRate * time().delta;
  hm::Transform& t = transform();
  t.local_rotation = t.local_rotation * glm::angleAxis(glm::radians(degrees), hm::kForward);
}

}  // namespace game
