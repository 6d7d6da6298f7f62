#pragma once
// Star ratings of level times. Each level has two thresholds: at or above T1 a time earns one
// star, at or below T3 three stars, in between two. The end panel rates the run just finished;
// the menu's level choosers rate the stored best times, where 0 means "never finished".
#include <array>
#include <optional>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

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

// A level chooser of the menu ("L1" … "L8"): on the menu's first frame it shows the stars of
// its level's stored best time as the main texture of `Star`'s material. A chooser of any other
// name changes nothing; a best time stored later shows on the next menu visit.
class setStarLevel : public hm::Component {
public:
  hm::Ref<hm::Object> Star;
  // Texture names for 0, 1, 2 and 3 stars.
  std::string StarGold0;
  std::string StarGold1;
  std::string StarGold2;
  std::string StarGold3;

  void SetStarLevel();
  void on_first_frame() override { SetStarLevel(); }
};

}  // namespace game
