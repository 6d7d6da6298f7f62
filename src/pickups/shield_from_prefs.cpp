/*
 * Copies the saved "Shield_On" key into the static GemBlue flag once, on the first frame; only the
 * key's presence counts, not its value.
 */
#include "pickups/shield_from_prefs.hpp"

#include "pickups/gem_blue.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {

void shieldFromPrefs::on_first_frame() {
  if (prefs().has_key("Shield_On")) {
    if (hm::Object* visual = shieldPrefs.get()) visual->set_active(true);
    GemBlue::shieldOnBool = true;
    if (musicSwitcher* sound = musicSwitcherScript.get()) sound->ShieldSound();
  } else {
    GemBlue::shieldOnBool = false;
  }
}

}  // namespace game
