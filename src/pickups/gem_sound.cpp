/*
 * Plays the sound on each entry of the player, keeping no record of earlier touches.
 */
#include "pickups/gem_sound.hpp"

#include "pickups/pickup_motion.hpp"

namespace game {

void GemSound::on_trigger_enter(hm::Collider& other) {
  if (!pickup::is_player(other)) return;
  if (musicSwitcher* sound = musicSwitcherScript.get()) sound->GemSound();
}

}  // namespace game
