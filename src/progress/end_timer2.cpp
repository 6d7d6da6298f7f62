#include "progress/end_timer2.hpp"

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "pickups/pickup_motion.hpp"
#include "progress/best_time_keys.hpp"
#include "progress/hedra_points.hpp"
#include "progress/score_counter.hpp"

namespace game {
namespace {
constexpr int kRecordSlots = 1;
}

void EndTimer2::UpdateHScore() {
  LevelName = world().active_scene_name();
  if (auto n = level_number_of(LevelName)) FirstScoreString = prefs().get_string(best_time_text_key(0, *n));
}

void EndTimer2::on_trigger_enter(hm::Collider& other) {
  // Only the runner finishes the level: a ghost or any other moving collider passing the exit
  // must neither end the run nor pay out its points.
  if (!pickup::is_player(other) || exitTaken_) return;
  exitTaken_ = true;
  if (LevelName != "menu") EndOfLevel = true;
  timer* clock = script2.get();
  if (clock) {
    clock->set_enabled(false);
    scoreHMS = clock->textTime;
    score = clock->guiTime;
    scoreGP = clock->guiTimeGP;
  }
  auto& store = prefs();
  store.set_int("TotalScore", scoreCounter::score);
  add_hedra_points(store, store.get_int("TotalScore"));
  AddScore(score, scoreHMS, scoreGP);
  CheckRatePanelRequest();
}

void EndTimer2::AddScore(float runSeconds, const std::string& runText, std::int32_t runMillis) {
  newScore = runSeconds;
  newScoreHMS = runText;
  newScoreGP = runMillis;
  const auto n = level_number_of(LevelName);
  if (!n) return;
  auto& store = prefs();
  for (i = 0; i < kRecordSlots; ++i) {
    const std::string seconds_key = best_time_key(i, *n);
    const std::string text_key = best_time_text_key(i, *n);
    const std::string millis_key = best_time_millis_key(i, *n);
    if (!store.has_key(seconds_key)) {
      store.set_float(seconds_key, newScore);
      store.set_int(millis_key, newScoreGP);
      store.set_string(text_key, newScoreHMS);
    } else if (store.get_float(seconds_key) > newScore) {
      oldScore = store.get_float(seconds_key);
      oldScoreString = store.get_string(text_key);
      store.set_float(seconds_key, newScore);
      store.set_int(millis_key, newScoreGP);
      store.set_string(text_key, newScoreHMS);
      // The displaced record would move to the next slot; there is only one.
      newScore = oldScore;
      newScoreHMS = oldScoreString;
    }
  }
}

void EndTimer2::CheckRatePanelRequest() {
  auto& store = prefs();
  bool all_finished = true;
  for (int n = 0; n < kLevelCount; ++n) all_finished = all_finished && store.has_key(best_time_key(0, n));
  if (all_finished) store.set_string("ShowRateRequest", "show");
  if (LevelName == "level0" || LevelName == "level2" || LevelName == "level4" || LevelName == "level7") {
    store.set_string("ShowRateRequest", "show");
  }
}

}  // namespace game
