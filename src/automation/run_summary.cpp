#include "automation/run_summary.hpp"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "progress/end_timer2.hpp"
#include "progress/score_counter.hpp"
#include "progress/star_rating.hpp"

namespace automation {
namespace {
// The float as its shortest decimal form, so 95.25 prints as 95.25 and 4.45 as 4.45.
double shortest(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::strtod(std::string(buffer, end).c_str(), nullptr) : value;
}
}  // namespace

const game::EndTimer2* find_exit(const hm::World& world) {
  for (const auto& object : world.objects()) {
    if (const auto* exit = object->get<game::EndTimer2>()) return exit;
  }
  return nullptr;
}

std::string run_summary(hm::World& world) {
  nlohmann::ordered_json line;
  line["level"] = world.active_scene_index();
  const game::EndTimer2* exit = find_exit(world);
  const float seconds = exit ? exit->score : 0.0f;
  line["time"] = shortest(seconds);
  line["clock"] = exit ? exit->scoreHMS : "";
  line["points"] = game::scoreCounter::score.get();
  const bool finished = exit && exit->EndOfLevel;
  line["stars"] = finished ? game::stars_for_time(world.active_scene_index(), seconds, game::StarView::EndPanel).value_or(0) : 0;
  line["hedra"] = world.prefs().get_int("SaveTotalScore");
  return line.dump();
}

}  // namespace automation
