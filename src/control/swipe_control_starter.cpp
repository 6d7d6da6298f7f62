/*
 * Looks the panel up after the wait, when it may already be gone.
 */
#include "control/swipe_control_starter.hpp"

namespace game {

hm::Sequence swipeControl_starter::HideLevelsPanel() {
  co_await hm::wait(kDelay);
  if (hm::Object* panel = LevelsPanel.get()) panel->set_active(false);
}

}  // namespace game
