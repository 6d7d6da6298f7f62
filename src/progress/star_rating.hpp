#pragma once
// Star ratings of level times. Each level has two thresholds: at or above T1 a time earns one
// star, at or below T3 three stars, in between two. The end panel rates the run just finished;
// the menu's level choosers rate the stored best times, where 0 means "never finished".
#include <optional>

// The menu's level choosers showing these ratings, once declared here.
#include "progress/set_star_level.hpp"

namespace game {

struct StarThresholds {
  float one_star;     // T1: one star at or above
  float three_stars;  // T3: three stars at or below
};

// By level index (1 … 8); none for the menu or any other index.
std::optional<StarThresholds> star_thresholds(int level_index);

// Where a rating is shown. They differ for a time of 0: the end panel leaves its display as it
// is, the menu shows no stars.
enum class StarView { EndPanel, Menu };

// Stars (0 … 3) for `seconds` in the level of that index, or none when the display is to stay
// unchanged: a negative time (or not a number), a time of 0 on the end panel, an index without
// thresholds.
std::optional<int> stars_for_time(int level_index, float seconds, StarView view);

}  // namespace game
