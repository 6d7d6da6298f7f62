#include "replay/replay_playback.hpp"

#include <algorithm>
#include <cstdio>

#include "automation/run_summary.hpp"
#include "content/menu/menu_ads.hpp"
#include "content/scenes.hpp"
#include "platform/core/app_version.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/object_path.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/game_services.hpp"
#include "platform/ui/widgets.hpp"
#include "progress/end_timer2.hpp"
#include "progress/score_counter.hpp"
#include "progress/star_rating.hpp"
#include "replay/replay_controls.hpp"

namespace replay {
namespace {

using content::replay::ReplayFrame;
using content::replay::RunOutcome;

// At the highest speed a slow display frame still plays at most this many recorded frames; the
// rest of its time is dropped rather than owed, so the replay never runs away in bursts.
constexpr int kMostFramesPerDisplayFrame = 240;
constexpr double kTimeSlack = 1e-9;

std::string seconds_text(float seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f s", static_cast<double>(seconds));
  return buffer;
}

std::string outcome_text(const RunOutcome& outcome) {
  if (!outcome.finished) return "not finished, " + std::to_string(outcome.points) + " points";
  return "finished in " + seconds_text(outcome.time) + " with " + std::to_string(outcome.points) + " points and " +
         std::to_string(outcome.stars) + (outcome.stars == 1 ? " star" : " stars");
}

}  // namespace

std::unique_ptr<hm::PreferenceBackend> store_of(const std::vector<hm::PrefEntry>& entries) {
  auto store = std::make_unique<hm::MemoryStore>();
  for (const hm::PrefEntry& entry : entries) store->write(entry.key, entry.value);
  return store;
}

std::string ReplayPlayback::start(hm::World& world, content::replay::RunReplay replay, PlaybackOrigin origin) {
  if (active_) return "a replay is already playing";
  if (auto problem = content::replay::check_replay(replay)) return "the replay cannot be played: " + *problem;
  if (replay.frames.empty()) return "the replay holds no frames";
  if (!world.scenes().find(replay.header.level)) return "this game has no level " + std::to_string(replay.header.level);
  replay_ = std::move(replay);
  origin_ = origin;
  frame_count_ = replay_.frames.size();
  length_ = 0;
  for (const ReplayFrame& frame : replay_.frames) length_ += static_cast<double>(frame.unscaled_dt);
  mismatch_.reset();
  checked_ = replay_.header.game_version == hm::app_version();
  paused_ = false;
  speed_ = 1;
  pending_seek_.reset();
  restore_pending_ = false;
  player_store_ = world.prefs().swap_backend(store_of(replay_.header.stored));
  player_clock_ = world.clock();
  let_services_hear(world, false);
  active_ = true;
  build_level(world);
  hm::log::info("replay: level " + std::to_string(replay_.header.level) + ", " + std::to_string(frame_count_) +
                " frames, recorded by version " + replay_.header.game_version);
  return {};
}

// A level that was the game's first scene was built before any frame had run.
bool ReplayPlayback::built_at_once() const {
  const hm::WorldClock& clock = replay_.header.clock;
  return clock.unscaled_time == 0 && clock.game_time == 0;
}

void ReplayPlayback::build_level(hm::World& world) {
  standing_ = false;
  exit_ = {};
  next_frame_ = 0;
  position_ = 0;
  due_ = 0;
  building_level_ = true;
  if (origin_ == PlaybackOrigin::CommandLine && built_at_once()) {
    world.load_scene_now(replay_.header.level);
    // As a direct start does: the gate of the menu it skipped comes with the level.
    content::menu::build_start_up_gate(world);
    level_stands(world);
  } else {
    world.load_scene_async(replay_.header.level);
  }
}

void ReplayPlayback::before_scene_build(hm::World& world, int build_index) {
  if (restore_pending_) {
    restore_pending_ = false;
    restore(world);
    return;
  }
  if (!active_) return;
  if (building_level_ && build_index == replay_.header.level) {
    // The level starts from the recorded values and clock, whatever played before.
    world.prefs().swap_backend(store_of(replay_.header.stored));
    world.set_clock(replay_.header.clock);
    return;
  }
  if (standing_ && !mismatch_) {
    mismatch_ = mismatch_text("the run left its level before its last frame");
    next_frame_ = frame_count_;
  }
}

void ReplayPlayback::level_stands(hm::World& world) {
  building_level_ = false;
  standing_ = true;
  exit_ = hm::Ref<const game::EndTimer2>(automation::find_exit(world));
  build_replay_controls(world);
}

void ReplayPlayback::play_frame(hm::World& world, float display_delta, bool one_frame) {
  if (watcher_frame) {
    // A copy: the controls may stop the replay from inside, which lets go of the callback.
    const auto watcher = watcher_frame;
    watcher(world, display_delta);
  }
  if (!active_) {
    // Stopped by the watcher: the game goes on by itself (from the menu, to the menu).
    world.step_frame(display_delta);
    return;
  }
  if (!standing_) {
    world.step_frame(display_delta);
    if (building_level_ && !world.loading() && world.active_scene_index() == replay_.header.level) level_stands(world);
    return;
  }
  if (!checked_) {
    // Recorded by another version: played through once before it is shown, so a run that no
    // longer comes out as it did says so instead of showing something else.
    checked_ = true;
    run_to(world, frame_count_);
    if (mismatch_) {
      paused_ = true;
      return;
    }
    restart_from_the_start(world);
  }
  if (pending_seek_) {
    const std::size_t target = frame_at(*pending_seek_);
    pending_seek_.reset();
    if (target < next_frame_) restart_from_the_start(world);
    run_to(world, target);
    due_ = 0;
    return;
  }
  if (paused_ || next_frame_ >= frame_count_) return;
  if (one_frame) {
    run_to(world, next_frame_ + 1);
    return;
  }
  due_ += static_cast<double>(display_delta) * static_cast<double>(speed_);
  std::size_t target = next_frame_;
  double due = due_;
  while (target < frame_count_ && target - next_frame_ < static_cast<std::size_t>(kMostFramesPerDisplayFrame)) {
    const double dt = static_cast<double>(replay_.frames[target].unscaled_dt);
    if (due + kTimeSlack < dt) break;
    due -= dt;
    ++target;
  }
  due_ = target >= frame_count_ ? 0 : std::min(due, 0.25);
  run_to(world, target);
}

void ReplayPlayback::run_to(hm::World& world, std::size_t frame) {
  frame = std::min(frame, frame_count_);
  if (next_frame_ >= frame) return;
  // The watcher's own input goes back once the recorded frames have played, so the next
  // display frame's devices and interface step carry on from it, never from a recorded touch.
  hm::Input& in = hm::input(world);
  std::vector<hm::Touch> touches = in.touches;
  std::vector<std::string> pressed = in.pressed;
  const bool covered = in.covered();
  while (active_ && next_frame_ < frame) play_one(world);
  in.set_covered(covered);
  in.touches = std::move(touches);
  in.pressed = std::move(pressed);
}

void ReplayPlayback::play_one(hm::World& world) {
  const ReplayFrame& frame = replay_.frames[next_frame_];
  const content::replay::RunReplayHeader& header = replay_.header;
  hm::Input& in = hm::input(world);
  in.set_covered(frame.covered);
  in.touches = frame.touches;
  in.pressed.clear();
  for (std::uint8_t index : frame.pressed) in.pressed.push_back(header.button_names[index]);
  for (std::size_t i = 0; i < frame.joysticks.size(); ++i) in.set_joystick(header.joystick_names[i], frame.joysticks[i]);
  // The buttons the interface step pressed in this frame, in order, before the World steps.
  for (std::uint16_t index : frame.clicks) {
    const std::string& path = header.click_paths[index];
    hm::Object* object = hm::find_by_unique_path(world, path);
    hm::Button* button = object ? object->get<hm::Button>() : nullptr;
    if (button) {
      button->press();
    } else {
      hm::log::warning("replay: frame " + std::to_string(next_frame_) + " pressed \"" + path + "\", which is not here");
    }
  }
  world.step_frame(frame.unscaled_dt);
  position_ += static_cast<double>(frame.unscaled_dt);
  ++next_frame_;
  if (!active_ || mismatch_) return;
  const game::EndTimer2* exit = exit_.get();
  if (next_frame_ < frame_count_ && exit && exit->EndOfLevel) {
    mismatch_ = mismatch_text("the run finished " + std::to_string(frame_count_ - next_frame_) + " frames before its recorded end");
    next_frame_ = frame_count_;
    return;
  }
  if (next_frame_ == frame_count_) check_outcome(world);
}

void ReplayPlayback::check_outcome(hm::World& world) {
  const game::EndTimer2* exit = exit_.get();
  RunOutcome here;
  here.finished = exit && exit->EndOfLevel;
  here.time = exit ? exit->score : 0;
  here.points = game::scoreCounter::score.get();
  here.stars = here.finished ? game::stars_for_time(world.active_scene_index(), here.time, game::StarView::EndPanel).value_or(0) : 0;
  if (content::replay::same_outcome(here, replay_.header.outcome)) return;
  mismatch_ = mismatch_text("recorded " + outcome_text(replay_.header.outcome) + ", played here " + outcome_text(here));
}

std::string ReplayPlayback::mismatch_text(const std::string& what) const {
  const std::string here(hm::app_version());
  const std::string& recorded = replay_.header.game_version;
  const std::string versions = recorded == here ? "recorded by this version, " + here
                                                : "recorded by version " + recorded + ", this game is version " + here;
  return "this replay does not play back as it was recorded (" + what + "; " + versions + ")";
}

void ReplayPlayback::restart_from_the_start(hm::World& world) {
  build_level(world);
  // Loaded over frames as the recorded level was; those frames pass no time, and the level's
  // build sets the recorded clock anyway.
  for (int guard = 0; active_ && !standing_ && guard < 1000; ++guard) {
    world.step_frame(0.0f);
    if (building_level_ && !world.loading() && world.active_scene_index() == replay_.header.level) level_stands(world);
    if (!world.loading() && !standing_ && world.active_scene_index() != replay_.header.level) break;  // a load went elsewhere
  }
}

std::size_t ReplayPlayback::frame_at(double seconds) const {
  double at = 0;
  for (std::size_t i = 0; i < frame_count_; ++i) {
    if (at + kTimeSlack >= seconds) return i;
    at += static_cast<double>(replay_.frames[i].unscaled_dt);
  }
  return frame_count_;
}

void ReplayPlayback::seek(hm::World& /*world*/, double seconds) {
  if (!active_) return;
  seconds = std::clamp(seconds, 0.0, length_);
  pending_seek_ = seconds;
  const std::size_t target = frame_at(seconds);
  seek_position_ = 0;
  for (std::size_t i = 0; i < target; ++i) seek_position_ += static_cast<double>(replay_.frames[i].unscaled_dt);
}

void ReplayPlayback::restore(hm::World& world) {
  if (player_store_) world.prefs().swap_backend(std::move(player_store_));
  world.set_clock(player_clock_);
  let_services_hear(world, true);
}

// The outside services hear the game again, or stop hearing it while a recorded run plays: its
// events were counted and its scores posted when it was played.
void ReplayPlayback::let_services_hear(hm::World& world, bool hear) {
  hm::analytics(world).set_replay_playing(!hear);
  hm::game_services(world).set_replay_playing(!hear);
}

void ReplayPlayback::stop(hm::World& world) {
  if (!active_) return;
  active_ = false;
  standing_ = false;
  building_level_ = false;
  pending_seek_.reset();
  watcher_frame = nullptr;
  exit_ = {};
  if (origin_ == PlaybackOrigin::Menu) {
    restore_pending_ = true;
    world.load_scene_async(content::kMenuIndex);
  } else {
    restore(world);
  }
}

ReplayPlayback& replay_playback(hm::World& world) { return world.system<ReplayPlayback>(); }

}  // namespace replay
