#pragma once
// Hedra points: the player's saved total under "SaveTotalScore", earned at every level exit and
// by rewards, spent in the menu. Every addition goes through here so that a large total cannot
// wrap round into a negative one: the total stays within the 32-bit range the store keeps,
// saturating at its ends.
#include <cstdint>

namespace hm {
class Preferences;
}

namespace game {

inline constexpr const char* kHedraPointsKey = "SaveTotalScore";

// total + amount, held to the range of a signed 32-bit integer.
std::int32_t saturating_add(std::int32_t total, std::int32_t amount);

// Adds `amount` (negative to take points away) to the stored total and returns the new total.
std::int32_t add_hedra_points(hm::Preferences& prefs, std::int32_t amount);

}  // namespace game
