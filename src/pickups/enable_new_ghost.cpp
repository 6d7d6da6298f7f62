/*
 * Turns the player's entry into a one-time release, handling the sound, the ghost and its target
 * separately so that an empty reference skips only its own step.
 */
#include "pickups/enable_new_ghost.hpp"

#include "pickups/pickup_motion.hpp"
#include "platform/core/object.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {

void enableNewGhost::on_trigger_enter(hm::Collider& other) {
  if (!pickup::is_player(other)) return;
  if (prefs().has_key(kGhostsOffKey) || doOnce) return;
  if (musicSwitcher* sound = musicSwitcherScript.get()) sound->ScarySound();
  if (hm::Object* g = ghostObject.get()) g->set_active(true);
  if (hm::Object* t = ghostTarget.get()) t->set_active(true);
  object().destroy(kTriggerLife);
  // The trigger outlives the release by kTriggerLife, so without this flag a second entry within
  // those 2 s would release again.
  doOnce = true;
}

}  // namespace game
