/*
 * Finds roster rows by enum value, and the stored shirt by which keys exist, whatever their
 * values.
 */
#include "flow/roster.hpp"

#include "platform/prefs/preferences.hpp"

namespace game {

// The enum value is the array index, so the rows of kCharacters must stay in enumerator order.
const CharacterEntry& entry_of(Character character) { return kCharacters[static_cast<std::size_t>(character)]; }
const ShirtEntry& entry_of(Shirt shirt) { return kShirts[static_cast<std::size_t>(shirt)]; }
const PowerUpEntry& entry_of(PowerUp power_up) { return kPowerUps[static_cast<std::size_t>(power_up)]; }

Shirt stored_shirt(const hm::Preferences& prefs) {
  for (const ShirtEntry& entry : kShirts) {
    if (entry.shirt != Shirt::Normal && prefs.has_key(entry.key)) return entry.shirt;
  }
  return Shirt::Normal;
}

}  // namespace game
