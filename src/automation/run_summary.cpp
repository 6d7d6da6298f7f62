#include "automation/run_summary.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <nlohmann/json.hpp>

#include "automation/runner_visibility.hpp"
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

// A share from 0 to 1 with two decimals whatever its value, 1.00 and 0.50 included; built from
// whole hundredths, so no locale can turn the point into a comma.
std::string two_decimals(std::optional<double> value) {
  if (!value) return "null";
  const long hundredths = std::lround(std::clamp(*value, 0.0, 1.0) * 100);
  const long cents = hundredths % 100;
  return std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

}  // namespace

const game::EndTimer2* find_exit(const hm::World& world) {
  for (const auto& object : world.objects()) {
    if (const auto* exit = object->get<game::EndTimer2>()) return exit;
  }
  return nullptr;
}

std::string run_summary(hm::World& world, const RunnerVisibility* visibility) {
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
  std::string text = line.dump();
  if (visibility && visibility->measuring()) {
    text.pop_back();  // the closing brace
    text += ",\"runner_clear\":" + two_decimals(visibility->clear_fraction()) +
            ",\"runner_visible\":" + two_decimals(visibility->fraction()) + "}";
  }
  return text;
}

}  // namespace automation
