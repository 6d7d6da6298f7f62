#pragma once
// Watching a run replay: the World plays the recorded run again in place of the devices. Each
// recorded frame writes its input (joysticks, presses, cover, touches) into hm::Input, presses
// the buttons the run pressed, and steps the World by the recorded delta, so the run comes out
// exactly as it did.
//
// While a replay plays the player's own store is swapped for a memory copy of the values the
// run started from (nothing watched reaches the player's progress) and the clock is set to the
// recorded one at the level's build. Stopping brings both back.
//
// The watcher's own input reaches only the replay's controls (replay_controls.hpp), which cover
// the game: pause, the speeds ×0.5 ×1 ×2 ×4, scrubbing to any second (the run is played again
// from its start without drawing up to there), and the camera.
#include <functional>
#include <optional>
#include <string>

#include "content/replay/run_replay.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/subsystem.hpp"

namespace replay {

// Where watching began, and so where it ends: the command line's run ends with the replay's
// window; from the menu the game goes back to the menu.
enum class PlaybackOrigin { CommandLine, Menu };

class ReplayPlayback : public hm::Subsystem {
public:
  // Starts playing: swaps in the recorded store, loads the level (its build sees the recorded
  // clock) and plays from the first frame. Returns an empty text, else why it cannot.
  std::string start(hm::World& world, content::replay::RunReplay replay, PlaybackOrigin origin);
  bool active() const { return active_; }

  // Called by the frame loop after the interface step in place of World::step_frame while a
  // replay is active: plays the recorded frames this display frame's share of time asks for
  // at the current speed (none while paused). Headless, without anyone watching, `one_frame`
  // plays exactly one recorded frame per call.
  void play_frame(hm::World& world, float display_delta, bool one_frame = false);
  // Called once per display frame by play_frame before the recorded frames are written into
  // hm::Input, so the watcher's own input is still there: the replay's controls.
  std::function<void(hm::World&, float)> watcher_frame;

  void set_paused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  void set_speed(float speed) { speed_ = speed; }  // 0.5, 1, 2 or 4
  float speed() const { return speed_; }
  // Plays the run again from its start without drawing up to `seconds` of recorded time.
  void seek(hm::World& world, double seconds);
  double position() const { return position_; }  // recorded seconds played so far
  double length() const { return length_; }      // the recorded run's seconds
  bool at_end() const { return active_ && next_frame_ >= frame_count_; }

  // Set when the run, played to its end, did not come out as recorded: what to tell the
  // watcher (the recording's version when it is another than this game's).
  const std::optional<std::string>& mismatch() const { return mismatch_; }

  // Ends watching: the player's store and the clock come back; from the menu it loads the menu.
  void stop(hm::World& world);

  const content::replay::RunReplay* replay() const { return active_ ? &replay_ : nullptr; }
  PlaybackOrigin origin() const { return origin_; }

private:
  bool active_ = false;
  bool paused_ = false;
  float speed_ = 1;
  double position_ = 0;
  double length_ = 0;
  std::size_t next_frame_ = 0;
  std::size_t frame_count_ = 0;
  std::optional<std::string> mismatch_;
  content::replay::RunReplay replay_;
  PlaybackOrigin origin_ = PlaybackOrigin::CommandLine;
};

ReplayPlayback& replay_playback(hm::World& world);

}  // namespace replay
