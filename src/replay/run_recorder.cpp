#include "replay/run_recorder.hpp"

#include <algorithm>
#include <cmath>

#include "automation/run_summary.hpp"
#include "flow/control_choice.hpp"
#include "flow/roster.hpp"
#include "platform/core/app_version.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/object_path.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/widgets.hpp"
#include "progress/end_timer2.hpp"
#include "progress/score_counter.hpp"
#include "progress/star_rating.hpp"
#include "progress/timer.hpp"
#include "replay/race_checkpoints.hpp"
#include "replay/replay_library.hpp"
#include "replay/replay_playback.hpp"

namespace replay {
namespace {

using content::replay::ReplayFrame;
using content::replay::RunReplay;
using content::replay::RunReplayHeader;

float to_millimetre(float v) { return std::round(v / content::replay::kTrackResolution) * content::replay::kTrackResolution; }

}  // namespace

hm::Vec3 to_track_resolution(hm::Vec3 p) { return {to_millimetre(p.x), to_millimetre(p.y), to_millimetre(p.z)}; }

void TrackSampler::sample(bool running, float t, hm::Vec3 position) {
  if (!running) {
    // The timer stands at 0: the latest position is where sample 0 will come from.
    have_last_ = true;
    last_t_ = 0;
    last_position_ = position;
    return;
  }
  if (!have_last_) {
    // Running from the first frame seen: the runner stood here at 0.
    have_last_ = true;
    last_t_ = 0;
    last_position_ = position;
  }
  if (t < last_t_) return;  // a timer never runs back; guard against a rebuilt one
  for (;;) {
    const double at = static_cast<double>(positions_.size()) * static_cast<double>(interval_);
    if (at > static_cast<double>(t) + 1e-6) break;
    const double span = static_cast<double>(t) - static_cast<double>(last_t_);
    const float share = span <= 0 ? 1.0f : static_cast<float>(std::clamp((at - last_t_) / span, 0.0, 1.0));
    positions_.push_back(to_track_resolution(last_position_ + (position - last_position_) * share));
  }
  last_t_ = t;
  last_position_ = position;
}

RunReplayHeader header_for_level(hm::World& world, int level) {
  const hm::Preferences& prefs = world.prefs();
  RunReplayHeader header;
  header.game_version = std::string(hm::app_version());
  header.level = level;
  // The first selected character in the order the level's character picker looks them up.
  for (game::Character c : {game::Character::Maze, game::Character::Soldier, game::Character::Doogie, game::Character::Devil,
                            game::Character::Voxelkin, game::Character::African}) {
    if (prefs.has_key(game::entry_of(c).select_key)) {
      header.character = std::string(game::entry_of(c).select_key);
      break;
    }
  }
  header.shirt = std::string(game::entry_of(game::stored_shirt(prefs)).key);
  header.control_mode = game::joystick_mode(prefs) ? "joystick" : "swipe";
  header.shield = prefs.has_key(game::entry_of(game::PowerUp::Shield).on_key);
  header.speed = prefs.has_key(game::entry_of(game::PowerUp::SuperSpeed).on_key);
  header.clock = world.clock();
  header.stored = prefs.entries();
  return header;
}

void RunRecorder::before_scene_build(hm::World& world, int build_index) {
  run_.reset();
  exit_ = {};
  if (build_index < 1 || build_index > 8 || replay_playback(world).active()) return;
  run_.emplace();
  run_->header = header_for_level(world, build_index);
  held_sticks_.clear();
  track_ = TrackSampler(run_->track.interval);
}

void RunRecorder::before_scene_unload(hm::World& /*world*/) {
  // The level goes before its end: the run is not kept.
  run_.reset();
  exit_ = {};
}

std::uint8_t RunRecorder::button_index(const std::string& name) {
  auto& names = run_->header.button_names;
  const auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<std::uint8_t>(it - names.begin());
  names.push_back(name);
  return static_cast<std::uint8_t>(names.size() - 1);
}

std::uint16_t RunRecorder::click_index(const std::string& path) {
  auto& paths = run_->header.click_paths;
  const auto it = std::find(paths.begin(), paths.end(), path);
  if (it != paths.end()) return static_cast<std::uint16_t>(it - paths.begin());
  paths.push_back(path);
  return static_cast<std::uint16_t>(paths.size() - 1);
}

float steady_axis(float wanted, float held) {
  // At rest and at full travel exactly; elsewhere a change smaller than the step keeps the
  // value the game already reads.
  if (wanted == 0.0f || wanted == 1.0f || wanted == -1.0f) return wanted;
  if (std::abs(wanted - held) < kStickDeadband) return held;
  return std::round(wanted * kStickSteps) / kStickSteps;
}

hm::Vec2 steady_stick(hm::Vec2 wanted, hm::Vec2 held) { return {steady_axis(wanted.x, held.x), steady_axis(wanted.y, held.y)}; }

void RunRecorder::capture(hm::World& world, float delta) {
  if (!run_) return;
  hm::Input& in = hm::input(world);
  // The sticks are steadied where the game reads them, before the frame steps: the run plays
  // with exactly what the file holds, and the tremor of a hand, a gamepad or the bot's aim (far
  // below what a player could see the runner do differently) no longer makes every frame a new
  // one to store.
  for (const auto& [name, position] : in.joysticks()) {
    const auto held = held_sticks_.find(name);
    const hm::Vec2 steady = steady_stick(position, held == held_sticks_.end() ? hm::Vec2{0, 0} : held->second);
    if (steady != position) in.set_joystick(name, steady);
    held_sticks_[name] = steady;
  }
  RunReplayHeader& header = run_->header;
  // Joysticks by name in a fixed order; one that registers later joins the table, and the
  // frames before it read it at rest, as the game did.
  for (const auto& [name, position] : in.joysticks()) {
    if (std::find(header.joystick_names.begin(), header.joystick_names.end(), name) == header.joystick_names.end()) {
      header.joystick_names.push_back(name);
    }
  }
  ReplayFrame frame;
  frame.unscaled_dt = delta;
  frame.joysticks.reserve(header.joystick_names.size());
  for (const std::string& name : header.joystick_names) {
    const auto it = in.joysticks().find(name);
    frame.joysticks.push_back(it == in.joysticks().end() ? hm::Vec2{0, 0} : it->second);
  }
  for (const std::string& name : in.pressed) frame.pressed.push_back(button_index(name));
  frame.covered = in.covered();
  frame.touches = in.touches;
  for (const hm::Ref<hm::Button>& pressed : hm::interface_input(world).presses()) {
    if (const hm::Button* button = pressed.get()) frame.clicks.push_back(click_index(hm::unique_object_path(world, button->object())));
  }
  const std::size_t limit = content::replay::kMaxRunFrames;
  if (run_->frames.size() >= limit || header.button_names.size() > content::replay::kMaxButtons ||
      header.joystick_names.size() > content::replay::kMaxJoysticks || header.click_paths.size() > content::replay::kMaxClickPaths) {
    hm::log::info("run replay of level " + std::to_string(header.level) + " not kept: the run is beyond what a replay holds");
    run_.reset();
    return;
  }
  run_->frames.push_back(std::move(frame));
}

void RunRecorder::after_frame(hm::World& world) {
  if (!run_) return;
  // The exit of the level being recorded, found once it stands.
  if (!exit_) {
    if (const game::EndTimer2* exit = automation::find_exit(world)) exit_ = hm::Ref<const game::EndTimer2>(exit);
  }
  if (const game::timer* clock = game::timer::Instance.get().get()) {
    if (const hm::Object* player = world.find_with_tag("Player")) {
      track_.sample(clock->timerStart, clock->guiTime, player->transform.position());
    }
  }
  if (const game::EndTimer2* exit = exit_.get(); exit && exit->EndOfLevel) finish(world);
}

void RunRecorder::finish(hm::World& world) {
  RunReplay run = std::move(*run_);
  run_.reset();
  const game::EndTimer2& exit = *exit_;
  exit_ = {};
  // The joysticks that joined the table late: the frames before read them at rest.
  for (ReplayFrame& frame : run.frames) frame.joysticks.resize(run.header.joystick_names.size(), hm::Vec2{0, 0});
  run.header.outcome = {.finished = true,
                        .time = exit.score,
                        .points = game::scoreCounter::score.get(),
                        .stars = game::stars_for_time(run.header.level, exit.score, game::StarView::EndPanel).value_or(0)};
  run.track.positions = track_.positions();
  if (const RaceCheckpoints* checkpoints = race_checkpoints(world)) run.track.checkpoint_times = checkpoints->times;
  std::string kept;
  const std::string problem = keep_run(world, run, &kept);
  if (!problem.empty()) hm::log::warning("run replay of level " + std::to_string(run.header.level) + " not kept: " + problem);
  last_kept_ = kept;
}

RunRecorder& run_recorder(hm::World& world) { return world.system<RunRecorder>(); }

}  // namespace replay
