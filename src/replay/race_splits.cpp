/*
 * Compares the running level's checkpoint readings with the best run's and shows each difference
 * for a while. build_race sets up the checkpoints, the hidden plate and the RaceSplits component;
 * from then on on_frame polls the checkpoints' list of times, with seen_ counting the readings
 * already handled.
 */
#include "replay/race_splits.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "content/ui_pieces.hpp"
#include "platform/core/object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "replay/race_checkpoints.hpp"
#include "replay/replay_library.hpp"
#include "replay/replay_playback.hpp"
#include "replay/shadow_runner.hpp"

namespace replay {

std::string split_text(float seconds_behind) {
  // Rounded once to whole hundredths, so sign and digits agree: -1.236 becomes -124 and prints
  // "-1.24", while -0.004 becomes 0 and prints "0.00" without a minus.
  const long hundredths = std::lround(static_cast<double>(seconds_behind) * 100.0);
  char buffer[32];
  const long whole = std::labs(hundredths);
  std::snprintf(buffer, sizeof buffer, "%s%ld.%02ld", hundredths < 0 ? "-" : hundredths > 0 ? "+" : "", whole / 100,
                whole % 100);
  return buffer;
}

bool RaceSplits::showing() const {
  const hm::Object* o = plate.get();
  return o && o->active_self();
}

void RaceSplits::on_frame() {
  const RaceCheckpoints* passed = checkpoints.get();
  const float now = time().time;
  if (passed && passed->times.size() > seen_) {
    for (; seen_ < passed->times.size(); ++seen_) {
      // A reading without a counterpart in the best run still counts as seen, so both lists stay
      // matched by index.
      if (seen_ >= best_times.size()) continue;
      Split split;
      split.checkpoint = static_cast<int>(seen_);
      split.difference = passed->times[seen_] - best_times[seen_];
      split.text = split_text(split.difference);
      splits_.push_back(split);
      if (hm::Text* t = text.get()) {
        t->text = split.text;
        // The colour follows the rounded text, not the raw difference, so a lead of 0.004 s shows
        // white like its "0.00".
        t->color = split.text[0] == '-' ? kAheadColour : split.text[0] == '+' ? kBehindColour : hm::Color::white();
      }
      // A newer split replaces the text and restarts the period: one made at 12.0 s hides on the
      // first frame at 15.0 s or later.
      hide_at_ = now + kSplitSeconds;
      hm::set_active(plate, true);
    }
  }
  if (showing() && now >= hide_at_) hm::set_active(plate, false);
}

void build_race(hm::World& world, const RaceLinks& links) {
  // Built before the early returns, so the readings are noted even without a best run or while a
  // replay plays.
  RaceCheckpoints* checkpoints = build_race_checkpoints(world, links.help_path, links.runner, links.clock, links.exit);
  if (replay_playback(world).active()) return;
  const auto best = read_best_run(world, links.level);
  if (!best) return;
  // Missing positions cost only the shadow runner; the splits depend on the checkpoint times
  // tested below.
  if (best->track.positions.empty()) {
    hm::log::info("best run of level " + std::to_string(links.level) + " has no track: no shadow runner");
  } else if (world.prefs().get_int(kShadowRunnerKey, 1) != 0) {
    build_shadow_runner(world, *best, links.clock);
  }
  if (!checkpoints || !links.hud || best->track.checkpoint_times.empty()) return;
  // Under the clock (its plate ends 100 below the top edge), as wide as the longest split needs.
  hm::Object& plate = content::widget(world, *links.hud, "RaceSplit", {{0.5f, 1.0f}, {0, -108}, {172, 60}});
  content::plate(plate);
  hm::Text& text = content::label(world, plate, "RaceSplitText", {{0.5f, 0.5f}, {0, 0}, {164, 56}}, 40);
  text.rich = false;
  plate.set_active(false);
  // On an object of its own: the plate's components stop while it is hidden.
  auto& splits = world.create("RaceSplits").add<RaceSplits>();
  // The component needs readings of its own, since the loaded run ends with this function.
  splits.best_times = best->track.checkpoint_times;
  splits.checkpoints = checkpoints;
  splits.plate = &plate;
  splits.text = &text;
}

const RaceSplits* race_splits(const hm::World& world) {
  for (const auto& object : world.objects()) {
    if (const auto* splits = object->get<RaceSplits>()) return splits;
  }
  return nullptr;
}

}  // namespace replay
