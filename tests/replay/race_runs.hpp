#pragma once
// Bot runs of a level for the race tests: what each frame showed (the timer, the runner, the
// shadow runner), the run's summary, and a best run made from such a run the way the recorder
// keeps one: the runner's position every 0.1 s of timer time from the timer's start
// (interpolated between frames, to the millimetre) and the checkpoints' readings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/help_path_bot.hpp"
#include "automation/run_summary.hpp"
#include "content/replay/run_replay.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/app_version.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "progress/end_timer2.hpp"
#include "progress/score_counter.hpp"
#include "progress/timer.hpp"
#include "replay/race_checkpoints.hpp"
#include "replay/race_splits.hpp"
#include "replay/replay_library.hpp"
#include "replay/shadow_runner.hpp"

namespace race_test {

struct FrameLog {
  bool started = false;     // the timer runs (or ran: it stops at the exit)
  float time = 0;           // the timer's reading
  bool finished = false;    // the exit stopped the clock
  hm::Vec3 runner{0, 0, 0};
  std::optional<hm::Vec3> shadow;
  hm::Vec3 shadow_forward{0, 0, 0};
  bool shadow_runs = false;
  std::string split;        // the split on the HUD, empty when none shows
  hm::Color split_colour = hm::Color::white();
};

struct RunLog {
  std::vector<FrameLog> frames;
  std::string summary;
  std::int32_t points = 0;
  float exit_time = 0;
  std::vector<float> checkpoint_times;
  std::vector<hm::Vec3> checkpoints;
};

inline FrameLog log_frame(hm::World& world) {
  FrameLog f;
  const game::timer* clock = game::timer::Instance->get();
  f.started = clock && clock->timerStart;
  f.time = clock ? clock->guiTime : 0;
  const game::EndTimer2* exit = automation::find_exit(world);
  f.finished = exit && exit->EndOfLevel;
  f.runner = world.find_with_tag("Player")->transform.position();
  if (const replay::ShadowRunner* shadow = replay::shadow_runner(world)) {
    f.shadow = shadow->object().transform.position();
    f.shadow_forward = shadow->object().transform.forward();
    f.shadow_runs = shadow->running() && shadow->animator.get() && shadow->animator->is_playing("run");
  }
  if (const replay::RaceSplits* splits = replay::race_splits(world); splits && splits->showing()) {
    const hm::Object* plate = splits->plate.get();
    if (plate && plate->active_in_hierarchy()) {
      f.split = splits->text->text;
      f.split_colour = splits->text->color;
    }
  }
  return f;
}

// Runs the level already loaded in `world` with the help path bot until the exit stops the
// clock, then `after` frames more. `frame` plays one frame with the bot's input.
inline RunLog run_with_bot(hm::World& world, const std::function<void(automation::Bot&)>& frame, int frame_limit,
                           int after = 0) {
  automation::HelpPathBot bot(automation::HelpPathBot::markers_of(world));
  RunLog log;
  log.frames.push_back(log_frame(world));
  int left = after;
  for (int i = 0; i < frame_limit && left >= 0; ++i) {
    frame(bot);
    log.frames.push_back(log_frame(world));
    if (log.frames.back().finished) --left;
  }
  log.summary = automation::run_summary(world);
  log.points = game::scoreCounter::score.get();
  if (const game::EndTimer2* exit = automation::find_exit(world)) log.exit_time = exit->score;
  if (const replay::RaceCheckpoints* c = replay::race_checkpoints(world)) {
    log.checkpoint_times = c->times;
    log.checkpoints = c->points;
  }
  return log;
}

inline float round_to_mm(float v) { return std::round(v / content::replay::kTrackResolution) * content::replay::kTrackResolution; }

// The track of a run as the recorder keeps it. Sample 0 is the frame before the timer started
// (its reading 0), then every interval of timer time up to the exit.
inline content::replay::RaceTrack track_of(const RunLog& run) {
  content::replay::RaceTrack track;
  std::vector<const FrameLog*> timed;
  for (std::size_t i = 0; i < run.frames.size(); ++i) {
    const FrameLog& f = run.frames[i];
    if (!f.started) {
      timed.clear();
      timed.push_back(&f);
      continue;
    }
    timed.push_back(&f);
    if (f.finished) break;
  }
  std::size_t at = 0;
  for (int k = 0;; ++k) {
    const float t = static_cast<float>(k) * track.interval;
    while (at + 1 < timed.size() && timed[at + 1]->time < t) ++at;
    if (at + 1 >= timed.size()) break;
    const FrameLog& a = *timed[at];
    const FrameLog& b = *timed[at + 1];
    const float share = b.time > a.time ? (t - a.time) / (b.time - a.time) : 0;
    const hm::Vec3 p = a.runner + (b.runner - a.runner) * std::clamp(share, 0.0f, 1.0f);
    track.positions.push_back({round_to_mm(p.x), round_to_mm(p.y), round_to_mm(p.z)});
  }
  track.checkpoint_times = run.checkpoint_times;
  return track;
}

// A finished run of the level with that track, as a best run.
inline content::replay::RunReplay best_run_of(int level, const RunLog& run, content::replay::RaceTrack track) {
  content::replay::RunReplay best;
  best.header.game_version = std::string(hm::app_version());
  best.header.level = level;
  best.header.character = "Instantiate_Maze";
  best.header.outcome = {true, run.exit_time, run.points, 3};
  best.track = std::move(track);
  return best;
}

// Writes it where the level looks for its best run.
inline void keep_as_best(const std::filesystem::path& user_folder, const content::replay::RunReplay& best) {
  const auto folder = user_folder / "replays";
  std::filesystem::create_directories(folder);
  const std::string error = content::replay::write_replay_file(replay::best_run_path(folder, best.header.level), best);
  ASSERT_EQ(error, "");
}

// The same best run `seconds` sooner: its track starts that much further on, its checkpoint
// readings are that much lower.
inline content::replay::RunReplay ahead_by(content::replay::RunReplay best, float seconds) {
  const auto skip = static_cast<std::size_t>(std::lround(seconds / best.track.interval));
  auto& p = best.track.positions;
  p.erase(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(std::min(skip, p.size() - 1)));
  for (float& t : best.track.checkpoint_times) t -= seconds;
  best.header.outcome.time -= seconds;
  return best;
}

}  // namespace race_test
