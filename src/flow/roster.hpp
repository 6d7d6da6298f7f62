#pragma once
// The six characters, the default character's six shirts and the two power-ups, with the keys
// that select, unlock and switch them, their short codes, offer names, analytics names and
// object names. Every component that reads or writes the roster takes its names from here.
#include <array>
#include <optional>
#include <string_view>

namespace hm {
class Preferences;
}

namespace game {

enum class Character { Maze, Soldier, African, Voxelkin, Doogie, Devil };
enum class Shirt { Brazil, Turkey, Mexico, Russia, Indonesia, Normal };
enum class PowerUp { Shield, SuperSpeed };

struct CharacterEntry {
  Character character;
  std::string_view select_key;      // "Instantiate_Maze"
  std::string_view code;            // "InMa", as the menu stores it
  std::string_view restore_code;    // as the trial's restore record stores it ("inDe" for the Devil)
  std::string_view unlock_key;      // empty: always available
  std::string_view unlock_code;
  std::string_view achievement_key;
  std::string_view achievement_code;
  std::string_view offer_name;      // empty: never offered
  std::string_view level_object;    // the character's object in a level ("maze_character")
  float swipe_speed;
  std::string_view select_object;   // menu object that selects it ("A0Maze_play")
  std::string_view unlock_object;   // menu object that buys it; empty: always available
  std::string_view select_event;
  std::string_view unlock_event;
};

inline constexpr std::array<CharacterEntry, 6> kCharacters{{
    {Character::Maze, "Instantiate_Maze", "InMa", "InMa", "", "", "", "", "", "maze_character", 4.5f,
     "A0Maze_play", "", "game_charMazer", ""},
    {Character::Soldier, "Instantiate_Soldier", "InSo", "InSo", "", "", "", "", "", "maze_character_moro", 4.5f,
     "A11Soldier_play", "", "game_charSoldier", ""},
    {Character::African, "Instantiate_African", "InAf", "InAf", "Unlocked_African", "UnAf", "Achievements_African",
     "acAf", "Character_afromaz", "maze_character_african", 5.0f, "A2African_play", "A2African_unlock",
     "game_charAfrican", "game_charUnlock_African"},
    {Character::Voxelkin, "Instantiate_Voxelkin", "InVk", "InVk", "Unlocked_Voxelkin", "UnVo", "Achievements_Voxelkin",
     "acVo", "Character_voxelkiner", "maze_character_voxelkin", 5.5f, "A33Voxelkin_play", "A33Voxelkin_unlock",
     "game_charVoxelkin", "game_charUnlock_Voxelkin"},
    {Character::Doogie, "Instantiate_Doogie", "InDo", "InDo", "Unlocked_Doogie", "UnDo", "Achievements_Doogie", "acDo",
     "Character_doogie", "maze_character_doogie", 6.0f, "A44Doogie_play", "A44Doogie_unlock", "game_charDoogie",
     "game_charUnlock_Doogie"},
    {Character::Devil, "Instantiate_Devil", "InDe", "inDe", "Unlocked_Ghost", "UnGh", "Achievements_Ghost", "acGh",
     "Character_devil", "maze_character_devil", 6.0f, "A55Ghost_play", "A55Ghost_unlock", "game_charDevil",
     "game_charUnlock_Devil"},
}};

struct ShirtEntry {
  Shirt shirt;
  std::string_view key;     // "Instantiate_Brazil"
  std::string_view code;    // "InBraz"
  std::string_view object;  // menu object that selects it ("A0Maze_Brazil")
  std::string_view event;
};

// In the order a stored shirt is looked up: the first existing key of the first five wins, and
// with none of them the default shirt (Normal) applies.
inline constexpr std::array<ShirtEntry, 6> kShirts{{
    {Shirt::Brazil, "Instantiate_Brazil", "InBraz", "A0Maze_Brazil", "game_charMazerBrazil"},
    {Shirt::Turkey, "Instantiate_Turkey", "InTurk", "A0Maze_Turkey", "game_charMazerTurkey"},
    {Shirt::Mexico, "Instantiate_Mexico", "InMexi", "A0Maze_Mexico", "game_charMazerMexico"},
    {Shirt::Russia, "Instantiate_Russia", "InRuss", "A0Maze_Russia", "game_charMazerRussia"},
    {Shirt::Indonesia, "Instantiate_Indonesia", "InIndo", "A0Maze_Indonesia", "game_charMazerIndonesia"},
    {Shirt::Normal, "Instantiate_Normal", "InNorm", "A0Maze_Normal", "game_charMazerNormal"},
}};

struct PowerUpEntry {
  PowerUp power_up;
  std::string_view unlock_key, unlock_code;
  std::string_view achievement_key, achievement_code;
  std::string_view on_key, on_code;
  std::string_view off_key, off_code;
  std::string_view offer_name;
  std::string_view off_object, on_object, unlock_object;  // menu objects
  std::string_view switch_on_event, unlock_event;
};

inline constexpr std::array<PowerUpEntry, 2> kPowerUps{{
    {PowerUp::Shield, "Unlocked_Shield", "UnSh", "Achievements_Shield", "acSh", "Shield_On", "ShOn", "Shield_Off", "ShOf",
     "Character_shield", "A77Shield_OFF", "A77Shield_ON", "A77Shield_unlock", "game_charShield",
     "game_charUnlock_Shield"},
    {PowerUp::SuperSpeed, "Unlocked_SS", "UnSu", "Achievements_SS", "acSu", "SS_On", "SSOn", "SS_Off", "SSOf",
     "Character_speed", "A88SS_OFF", "A88SS_ON", "A88SS_unlock", "game_charSSpeed", "game_charunlock_SSpeed"},
}};

// The banner option bought in the menu; the banner policy reads its unlock key.
struct BannerOptionEntry {
  std::string_view unlock_key, unlock_code;
  std::string_view unlock_object;  // menu object that buys it
};

inline constexpr BannerOptionEntry kBannerOption{"Unlocked_BannerAds", "UnBa", "A9_unlock"};

const CharacterEntry& entry_of(Character character);
const ShirtEntry& entry_of(Shirt shirt);
const PowerUpEntry& entry_of(PowerUp power_up);

// The stored shirt as a shirt is looked up: the first of Brazil … Indonesia whose key exists,
// else Normal.
Shirt stored_shirt(const hm::Preferences& prefs);

}  // namespace game
