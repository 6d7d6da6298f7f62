#include "automation/run_summary.hpp"

#include <nlohmann/json.hpp>

#include "platform/prefs/preferences.hpp"
#include "progress/end_timer2.hpp"
#include "progress/score_counter.hpp"

namespace automation {

std::string run_summary(hm::World& world) {
  nlohmann::ordered_json line;
  line["level"] = world.active_scene_index();
  const game::EndTimer2* exit = nullptr;
  for (const auto& object : world.objects()) {
    if ((exit = object->get<game::EndTimer2>())) break;
  }
  line["finished"] = exit && exit->EndOfLevel;
  line["time"] = exit ? exit->score : 0.0f;
  line["clock"] = exit ? exit->scoreHMS : "";
  line["points"] = game::scoreCounter::score.get();
  line["hedra"] = world.prefs().get_int("SaveTotalScore");
  return line.dump();
}

}  // namespace automation
