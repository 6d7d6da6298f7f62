#pragma once
// A replay watched in-process as the game's frame loop plays one: each frame the watcher's own
// input (taps on buttons by name, keys, fingers), the interface step, then the playback's
// play_frame in place of the World's step. The run is made here: the joystick of level 1 held
// up, then to the right, then up again, as a runner leaving the start yard.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/replay/run_replay.hpp"
#include "platform/core/app_version.hpp"
#include "platform/core/object.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/touch_targets.hpp"
#include "platform/ui/interface_input.hpp"
#include "replay/replay_playback.hpp"
#include "support/control_modes.hpp"

namespace hm::testing {

inline constexpr float kRecordedDelta = 1.0f / 60;

// Seconds of (x, y) on the joystick, in order.
struct Hold {
  float seconds;
  Vec2 stick;
};

// A run of level 1 by the joystick, recorded from a store with the joystick chosen.
inline content::replay::RunReplay held_run(Preferences& prefs, const std::vector<Hold>& holds) {
  content::replay::RunReplay run;
  auto& header = run.header;
  header.game_version = std::string(app_version());
  header.level = 1;
  header.character = "Instantiate_Maze";
  header.shirt = "Instantiate_Normal";
  header.control_mode = "joystick";
  header.joystick_names = {"Movement"};
  header.stored = prefs.entries();
  for (const Hold& hold : holds) {
    const int frames = static_cast<int>(hold.seconds / kRecordedDelta + 0.5f);
    for (int i = 0; i < frames; ++i) {
      content::replay::ReplayFrame frame;
      frame.unscaled_dt = kRecordedDelta;
      frame.joysticks = {hold.stick};
      run.frames.push_back(frame);
    }
  }
  return run;
}

// Eight seconds: up, to the right, up again.
inline std::vector<Hold> leaving_the_yard() { return {{2.5f, {0, 1}}, {1.5f, {0.8f, 0.6f}}, {4.0f, {0, 1}}}; }

class Watching {
public:
  Harness h;
  World& world = h.world();
  replay::ReplayPlayback& playback = replay::replay_playback(h.world());

  // Starts watching the run as `--replay FILE` does; false (with the reason) when it cannot.
  ::testing::AssertionResult start(const std::vector<Hold>& holds = leaving_the_yard(),
                                   const content::replay::RunOutcome* outcome = nullptr, bool first_frame = true) {
    prepare_levels(h, Mode::Joystick);
    auto run = held_run(h.prefs(), holds);
    if (outcome) run.header.outcome = *outcome;
    const std::string problem = playback.start(world, std::move(run), replay::PlaybackOrigin::CommandLine);
    if (!problem.empty()) return ::testing::AssertionFailure() << problem;
    if (first_frame) frame();  // the controls take their first look
    return ::testing::AssertionSuccess();
  }

  // One display frame: the watcher's input, the interface step, the playback.
  void frame(float seconds = kRecordedDelta) {
    Input& in = input(world);
    in.begin_frame();
    for (const auto& [id, phase, at] : fingers_) in.apply_touch(id, phase, at);
    fingers_.clear();
    for (Key k : keys_) in.tap_key(k);
    keys_.clear();
    for (Key k : down_) in.key_down(k);
    down_.clear();
    for (Key k : up_) in.key_up(k);
    up_.clear();
    in.scroll(wheel_);
    wheel_ = 0;
    interface_input_step(world);
    playback.play_frame(world, seconds);
  }
  void frames(int count, float seconds = kRecordedDelta) {
    for (int i = 0; i < count; ++i) frame(seconds);
  }

  // A click on the button of that name as a script's click makes it: a tap at its centre,
  // pressed as the finger lifts in the frame after.
  ::testing::AssertionResult click(const std::string& name) {
    std::string why;
    const auto centre = button_centre(world, name, why);
    if (!centre) return ::testing::AssertionFailure() << name << ": " << why;
    interface_input(world).tap(*centre);
    frames(2);
    return ::testing::AssertionSuccess();
  }
  void key(Key k) {
    keys_.push_back(k);
    frame();
  }
  // Held from the next frame on until let go.
  void hold(Key k) { down_.push_back(k); }
  void let_go(Key k) { up_.push_back(k); }
  void wheel(float notches) { wheel_ += notches; }
  void finger(int id, TouchPhase phase, Vec2 at) { fingers_.push_back({id, phase, at}); }
  // The caption of a button made with its caption below it.
  std::string caption(std::string_view button) const {
    const Object* o = world.find_any(button);
    const Text* t = o ? o->get_in_children<Text>() : nullptr;
    return t ? t->text : "(none)";
  }

  Vec3 runner() const {
    const Object* o = world.find_with_tag("Player");
    return o ? o->transform.position() : Vec3{0, 0, 0};
  }

private:
  struct Finger {
    int id;
    TouchPhase phase;
    Vec2 at;
  };
  std::vector<Finger> fingers_;
  std::vector<Key> keys_;
  std::vector<Key> down_;
  std::vector<Key> up_;
  float wheel_ = 0;
};

// Recorded frames played so far.
inline long frames_played(const replay::ReplayPlayback& playback) {
  return std::lround(playback.position() / static_cast<double>(kRecordedDelta));
}

// Where the runner stands after each recorded frame of the run played straight through, one
// recorded frame per display frame (index k: after k frames). Call it before the test's own
// Watching starts: the two would share the game's process-wide state.
inline std::vector<Vec3> straight_through(const std::vector<Hold>& holds = leaving_the_yard()) {
  std::vector<Vec3> at;
  Watching w;
  EXPECT_TRUE(w.start(holds, nullptr, false));
  for (;;) {
    at.resize(static_cast<std::size_t>(frames_played(w.playback)) + 1, w.runner());
    at.back() = w.runner();
    if (!w.playback.active() || w.playback.at_end()) break;
    w.playback.play_frame(w.world, kRecordedDelta, true);
  }
  w.playback.stop(w.world);
  return at;
}

}  // namespace hm::testing
