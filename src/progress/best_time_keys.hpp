#pragma once
// The stored best-time record of a level: three keys written together, named by the record slot
// (always 0), a base name and the level number N (0 … 7). The float key is the one read back.
#include <optional>
#include <string>
#include <string_view>

namespace game {

inline constexpr int kLevelCount = 8;

std::string best_time_key(int slot, int level_number);         // "0HScoreLevel3"
std::string best_time_text_key(int slot, int level_number);    // "0HScoreStringLevel3"
std::string best_time_millis_key(int slot, int level_number);  // "0HScoreLevel3GP"

// The level number of a maze scene name: "level0" … "level7" give 0 … 7, anything else none.
std::optional<int> level_number_of(std::string_view scene_name);

}  // namespace game
