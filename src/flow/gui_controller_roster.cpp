// The character roster's trial: a trial saves the player's own character in a restore record,
// grants a locked character or power-up, and the next start of the menu puts the player's
// choice back.
#include <algorithm>
#include <array>
#include <string>

#include "flow/gui_controller.hpp"
#include "flow/roster.hpp"
#include "platform/core/log.hpp"
#include "platform/prefs/preferences.hpp"
#include "services/analytics_events.hpp"

namespace game {
namespace {

constexpr const char* kRestoreKey = "CharacterToRestore";
constexpr const char* kRestoreCodeKey = "CharacterStringToRestore";
constexpr const char* kNone = "None";

// The player's own character, as a trial records it: the first select key in this order.
constexpr std::array kSaveOrder{Character::Devil, Character::Doogie, Character::Voxelkin,
                                Character::African, Character::Soldier, Character::Maze};

// The offerable items in the order the offer list keeps them.
struct Offerable {
  std::string_view offer_name;
  std::string_view unlock_key;
};
constexpr Offerable offerable(Character c) {
  const CharacterEntry& entry = kCharacters[static_cast<std::size_t>(c)];
  return {entry.offer_name, entry.unlock_key};
}
constexpr Offerable offerable(PowerUp p) {
  const PowerUpEntry& entry = kPowerUps[static_cast<std::size_t>(p)];
  return {entry.offer_name, entry.unlock_key};
}
constexpr std::array kOfferOrder{offerable(Character::African), offerable(Character::Doogie),
                                 offerable(Character::Devil),   offerable(Character::Voxelkin),
                                 offerable(PowerUp::Shield),    offerable(PowerUp::SuperSpeed)};

const CharacterEntry* own_character(const hm::Preferences& prefs) {
  for (Character c : kSaveOrder) {
    const CharacterEntry& entry = entry_of(c);
    if (prefs.has_key(entry.select_key)) return &entry;
  }
  return nullptr;
}

}  // namespace

void GUIController::Save_Current_Character() {
  const CharacterEntry* own = own_character(prefs());
  prefs().set_string(kRestoreKey, own ? own->select_key : kNone);
  prefs().set_string(kRestoreCodeKey, own ? own->restore_code : kNone);
}

void GUIController::Set_Proper_Item() {
  for (Character c : {Character::African, Character::Doogie, Character::Devil, Character::Voxelkin}) {
    const CharacterEntry& entry = entry_of(c);
    if (generated_string.find(entry.offer_name) == std::string::npos) continue;
    Reset_All_Characters();
    prefs().set_string(entry.select_key, entry.code);
    return;
  }
  // A power-up trial leaves the character as it is, so there is nothing to restore later.
  for (const PowerUpEntry& entry : kPowerUps) {
    if (generated_string.find(entry.offer_name) == std::string::npos) continue;
    Check_and_Remove_Character_to_Restore();
    prefs().set_string(entry.on_key, entry.on_code);
    return;
  }
}

void GUIController::Restore_User_Character() {
  if (!prefs().has_key(kRestoreKey)) return;
  Reset_All_Characters();
  const std::string key = prefs().get_string(kRestoreKey);
  const bool names_a_character =
      std::any_of(kCharacters.begin(), kCharacters.end(), [&](const CharacterEntry& e) { return e.select_key == key; });
  if (key != kNone && !names_a_character) {
    // A damaged record: writing under whatever key it names could overwrite any stored value.
    hm::log::error(std::string(kRestoreKey) + " holds \"" + key +
                   "\", which is no character's select key; the default character is restored");
  }
  if (names_a_character) {
    prefs().set_string(key, prefs().get_string(kRestoreCodeKey));
  } else {
    const CharacterEntry& maze = entry_of(Character::Maze);
    prefs().set_string(maze.select_key, maze.code);
  }
  prefs().delete_key(kRestoreKey);
  prefs().delete_key(kRestoreCodeKey);
  log_event(world(), "offers_reset_PlayerPrefs");
}

void GUIController::Restore_Unlocked_Items() {
  for (PowerUp p : {PowerUp::SuperSpeed, PowerUp::Shield}) {
    const PowerUpEntry& entry = entry_of(p);
    if (prefs().has_key(entry.on_key) && !prefs().has_key(entry.unlock_key)) prefs().delete_key(entry.on_key);
  }
}

void GUIController::Check_Unlocked_Items() {
  unlockedC.clear();
  for (const Offerable& item : kOfferOrder) {
    if (!prefs().has_key(item.unlock_key)) unlockedC.emplace_back(item.offer_name);
  }
  Generate_Offer();
}

// Shirt keys stay: a shirt belongs to the default character whoever runs now.
void GUIController::Reset_All_Characters() {
  for (const CharacterEntry& entry : kCharacters) prefs().delete_key(entry.select_key);
}

void GUIController::Check_and_Remove_Character_to_Restore() {
  if (!prefs().has_key(kRestoreKey)) return;
  prefs().delete_key(kRestoreKey);
  prefs().delete_key(kRestoreCodeKey);
}

void GUIController::Debug_Save_Current_Character() {
  const CharacterEntry* own = own_character(prefs());
  hm::log::info(std::string("selected character: ") + std::string(own ? own->select_key : kNone));
  hm::log::info(std::string("selected code: ") + std::string(own ? own->restore_code : kNone));
  if (prefs().has_key(kRestoreKey)) {
    hm::log::info("restore record: " + prefs().get_string(kRestoreKey) + " / " + prefs().get_string(kRestoreCodeKey));
  } else {
    hm::log::info("restore record: none");
  }
  for (const CharacterEntry& entry : kCharacters) {
    if (prefs().has_key(entry.select_key)) hm::log::info("select key present: " + std::string(entry.select_key));
  }
}

}  // namespace game
