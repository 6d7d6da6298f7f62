/*
 * Rates a time against a per-level pair of limits, giving no rating for an unknown level or an
 * unusable time.
 */
#include "progress/star_rating.hpp"

#include <array>

#include "progress/best_time_keys.hpp"

namespace game {
namespace {

constexpr std::array<StarThresholds, kLevelCount> kThresholds{{
    {270, 150},
    {300, 210},
    {300, 210},
    {420, 240},
    {510, 360},
    {570, 390},
    {810, 570},
    {420, 240},
}};

}  // namespace

std::optional<StarThresholds> star_thresholds(int level_index) {
  if (level_index < 1 || level_index > kLevelCount) return std::nullopt;
  return kThresholds[static_cast<std::size_t>(level_index - 1)];
}

std::optional<int> stars_for_time(int level_index, float seconds, StarView view) {
  const auto limits = star_thresholds(level_index);
  // Written as a negation so that NaN, which fails the comparison, is refused along with negative
  // times.
  if (!limits || !(seconds >= 0)) return std::nullopt;
  if (seconds == 0) return view == StarView::Menu ? std::optional<int>(0) : std::nullopt;
  // At level index 1, 150 s earns three stars, 200 s two and 270 s one.
  if (seconds <= limits->three_stars) return 3;
  if (seconds < limits->one_star) return 2;
  return 1;
}

}  // namespace game
