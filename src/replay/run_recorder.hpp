#pragma once
// Records every level run as a run replay, whoever plays it (a player, a script, the bot) and
// however the level was opened (from the menu, by a restart, straight from the command line).
//
// A recording starts as a level's scene is built (before_scene_build): the header takes the
// character, shirt, control mode and power-ups the level is about to read from the store, the
// World's clock and the whole store as they are at that moment. The frame loop then calls
// capture() once per frame, after the interface step and before World::step_frame, with the
// delta it steps by: the frame's input as the game will read it (every joystick, the pressed
// buttons, the cover, the touches) and the buttons the interface step pressed, by their object
// path. At the end of each frame the runner's position is sampled into the race track, and when
// the exit finishes the level the outcome and the checkpoint times are added and the run goes to
// replay::keep_run. A scene unloaded before the end drops its recording; nothing is recorded
// while a replay plays.
#include <map>
#include <optional>
#include <string>

#include "content/replay/run_replay.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/subsystem.hpp"

namespace game {
class EndTimer2;
}

namespace replay {

// Samples a position every `interval` seconds of timer time. Between two frames the samples that
// fall there are interpolated from the two frames' positions; the first frame in which the timer
// runs interpolates from the runner's position when it stood at 0.
class TrackSampler {
public:
  explicit TrackSampler(float interval = 0.1f) : interval_(interval) {}
  // The runner at timer time `t` (not running: the timer stands at 0 and `t` is ignored).
  void sample(bool running, float t, hm::Vec3 position);
  const std::vector<hm::Vec3>& positions() const { return positions_; }

private:
  float interval_;
  bool have_last_ = false;
  float last_t_ = 0;
  hm::Vec3 last_position_{0, 0, 0};
  std::vector<hm::Vec3> positions_;
};

// A position rounded to the track's millimetre.
hm::Vec3 to_track_resolution(hm::Vec3 position);

// The stick as the recorder hands it to the game while a run is recorded: each axis at rest and
// at full travel as it is; elsewhere it keeps `held` until it moves by kStickDeadband or more,
// and is then rounded to 1/kStickSteps of the travel.
inline constexpr float kStickSteps = 1024.0f;
inline constexpr float kStickDeadband = 1.0f / 128.0f;
hm::Vec2 steady_stick(hm::Vec2 wanted, hm::Vec2 held);

class RunRecorder : public hm::Subsystem {
public:
  // Takes the frame the World is about to step by `delta`.
  void capture(hm::World& world, float delta);

  bool recording() const { return run_.has_value(); }
  // The run being recorded (for tests and the benchmark), or nullptr.
  const content::replay::RunReplay* current() const { return run_ ? &*run_ : nullptr; }
  // The path of the last run kept (empty when none was kept, or it could not be written).
  const std::string& last_kept() const { return last_kept_; }

  void before_scene_build(hm::World& world, int build_index) override;
  void before_scene_unload(hm::World& world) override;
  void after_frame(hm::World& world) override;

private:
  void finish(hm::World& world);
  std::uint8_t button_index(const std::string& name);
  std::uint16_t click_index(const std::string& path);

  std::optional<content::replay::RunReplay> run_;
  hm::Ref<const game::EndTimer2> exit_;
  TrackSampler track_;
  std::map<std::string, hm::Vec2> held_sticks_;  // what the game read last, by joystick
  std::string last_kept_;
};

RunRecorder& run_recorder(hm::World& world);

// The header a level built now would record: the store's character, shirt, control mode and
// power-ups as the level reads them, the clock and the store.
content::replay::RunReplayHeader header_for_level(hm::World& world, int level);

}  // namespace replay
