/*
 * Turns the chooser object's name into a level index, rates that level's stored time and swaps a
 * texture name; a step that yields no result leaves the material as it was.
 */
#include "progress/set_star_level.hpp"

#include <array>
#include <optional>

#include "platform/core/object.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "progress/best_time_keys.hpp"
#include "progress/star_rating.hpp"

namespace game {
namespace {

// "L1" … "L8" give the level index 1 … 8.
std::optional<int> chooser_level_index(const std::string& name) {
  if (name.size() != 2 || name[0] != 'L' || name[1] < '1' || name[1] > '0' + kLevelCount) return std::nullopt;
  return name[1] - '0';
}

}  // namespace

void setStarLevel::SetStarLevel() {
  const auto level_index = chooser_level_index(object().name);
  if (!level_index) return;
  // Stored times count levels from 0 and ratings from 1: "L3" reads the time of level 2 but is
  // rated with index 3.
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
