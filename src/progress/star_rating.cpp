#include "progress/star_rating.hpp"

#include "platform/core/object.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/render/mesh_renderer.hpp"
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

// "L1" … "L8" give the level index 1 … 8.
std::optional<int> chooser_level_index(const std::string& name) {
  if (name.size() != 2 || name[0] != 'L' || name[1] < '1' || name[1] > '0' + kLevelCount) return std::nullopt;
  return name[1] - '0';
}

}  // namespace

std::optional<StarThresholds> star_thresholds(int level_index) {
  if (level_index < 1 || level_index > kLevelCount) return std::nullopt;
  return kThresholds[static_cast<std::size_t>(level_index - 1)];
}

std::optional<int> stars_for_time(int level_index, float seconds, StarView view) {
  const auto limits = star_thresholds(level_index);
  if (!limits || !(seconds >= 0)) return std::nullopt;
  if (seconds == 0) return view == StarView::Menu ? std::optional<int>(0) : std::nullopt;
  if (seconds <= limits->three_stars) return 3;
  if (seconds < limits->one_star) return 2;
  return 1;
}

void setStarLevel::SetStarLevel() {
  const auto level_index = chooser_level_index(object().name);
  if (!level_index) return;
  const float best = prefs().get_float(best_time_key(0, *level_index - 1));  // 0 when never finished
  const auto stars = stars_for_time(*level_index, best, StarView::Menu);
  if (!stars) return;
  const std::array<const std::string*, 4> textures{&StarGold0, &StarGold1, &StarGold2, &StarGold3};
  hm::Object* star = Star.get();
  if (hm::MeshRenderer* renderer = star ? star->get<hm::MeshRenderer>() : nullptr) {
    renderer->material().main_texture = *textures[static_cast<std::size_t>(*stars)];
  }
}

}  // namespace game
