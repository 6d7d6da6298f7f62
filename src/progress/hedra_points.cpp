/*
 * Adds to the saved total by a read, a widened addition and a write, clamping before the value is
 * narrowed again.
 */
#include "progress/hedra_points.hpp"

#include <algorithm>
#include <limits>

#include "platform/prefs/preferences.hpp"

namespace game {

std::int32_t saturating_add(std::int32_t total, std::int32_t amount) {
  using Limits = std::numeric_limits<std::int32_t>;
  // Two 32-bit values fit in a 64-bit sum: 2147483647 + 5 is held here as 2147483652, then clamped
  // back to 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(total) + static_cast<std::int64_t>(amount);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, Limits::min(), Limits::max()));
}

std::int32_t add_hedra_points(hm::Preferences& prefs, std::int32_t amount) {
  const std::int32_t total = saturating_add(prefs.get_int(kHedraPointsKey), amount);
  prefs.set_int(kHedraPointsKey, total);
  return total;
}

}  // namespace game
