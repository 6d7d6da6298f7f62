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
// The level is built the way the recorded one was: a run whose level was the first scene of the
// game (a `--level N` start: the recorded clock still at zero) is built at once, and, on the
// command line, with the start-up gate that such a start adds; any other (from the menu, after
// a restart) is loaded over frames, so the build frame ends as the recorded one did.
//
// The watcher's own input reaches only the replay's controls (replay_controls.hpp), which cover
// the game: pause, the speeds ×0.5 ×1 ×2 ×4, scrubbing to any second (the run is played again
// from its start without drawing up to there), and the camera.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/replay/run_replay.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/subsystem.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {
class EndTimer2;
}

namespace replay {

// Where watching began, and so where it ends: the command line's run ends with the replay's
// window; from the menu the game goes back to the menu.
enum class PlaybackOrigin { CommandLine, Menu };

class ReplayPlayback : public hm::Subsystem {
public:
  // Starts playing: swaps in the recorded store, loads the level (its build sees the recorded
  // clock) and plays from the first frame. Returns an empty text, else why it cannot (nothing
  // is changed then). Call it between frames or from a button's handler; from the command line
  // (the level built at once) only between frames.
  std::string start(hm::World& world, content::replay::RunReplay replay, PlaybackOrigin origin);
  bool active() const { return active_; }
  // The level stands and the recorded frames are playing (or done).
  bool playing() const { return active_ && standing_; }

  // Called by the frame loop after the interface step in place of World::step_frame while a
  // replay is active: first `watcher_frame`, then the recorded frames this display frame's
  // share of time asks for at the current speed (none while paused, none past the end).
  // Headless, without anyone watching, `one_frame` plays exactly one recorded frame per call.
  // While the level is still loading the World steps by the display delta.
  void play_frame(hm::World& world, float display_delta, bool one_frame = false);

  // Set by the replay's controls: called at the start of every play_frame with the display
  // delta, while hm::Input still holds the watcher's own input for the frame.
  std::function<void(hm::World&, float)> watcher_frame;

  void set_paused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  void set_speed(float speed) { speed_ = speed; }  // 0.5, 1, 2 or 4
  float speed() const { return speed_; }
  // Plays the run again from its start without drawing up to `seconds` of recorded time (the
  // last frame that begins before it). Takes effect at the next play_frame, so it may be called
  // from a button's handler; position() says the new place at once.
  void seek(hm::World& world, double seconds);
  double position() const { return pending_seek_ ? seek_position_ : position_; }  // recorded seconds played so far
  double length() const { return length_; }      // the recorded run's seconds
  bool at_end() const { return active_ && standing_ && next_frame_ >= frame_count_ && !pending_seek_; }
  std::size_t frames_played() const { return next_frame_; }

  // Set when the run did not come out as recorded (played to its end, or checked up front for
  // a recording of another version): what to tell the watcher, with the recording's version
  // and this game's.
  const std::optional<std::string>& mismatch() const { return mismatch_; }

  // Ends watching: the player's store and the clock come back; from the menu it loads the menu
  // (the store comes back as the menu is built, so the replayed level's last frames still play
  // in the copy).
  void stop(hm::World& world);

  const content::replay::RunReplay* replay() const { return active_ ? &replay_ : nullptr; }
  PlaybackOrigin origin() const { return origin_; }

  void before_scene_build(hm::World& world, int build_index) override;

private:
  struct WatcherInput {
    std::vector<hm::Touch> touches;
    std::vector<std::string> pressed;
    bool covered = false;
    std::vector<std::pair<std::string, hm::Vec2>> joysticks;
  };
  bool built_at_once() const;
  void build_level(hm::World& world);
  void level_stands(hm::World& world);
  void play_one(hm::World& world);
  void check_outcome(hm::World& world);
  void run_to(hm::World& world, std::size_t frame);
  void restart_from_the_start(hm::World& world);
  void restore(hm::World& world);
  static void let_services_hear(hm::World& world, bool hear);
  std::size_t frame_at(double seconds) const;
  std::string mismatch_text(const std::string& what) const;

  bool active_ = false;
  bool standing_ = false;
  bool building_level_ = false;
  bool checked_ = false;        // a recording of another version, played through once up front
  bool restore_pending_ = false;  // stopped from the menu: the store comes back with the menu
  bool paused_ = false;
  float speed_ = 1;
  double due_ = 0;              // display time × speed not yet played
  double position_ = 0;
  double length_ = 0;
  std::optional<double> pending_seek_;
  double seek_position_ = 0;
  std::size_t next_frame_ = 0;
  std::size_t frame_count_ = 0;
  std::optional<std::string> mismatch_;
  content::replay::RunReplay replay_;
  PlaybackOrigin origin_ = PlaybackOrigin::CommandLine;
  std::unique_ptr<hm::PreferenceBackend> player_store_;
  hm::WorldClock player_clock_;
  hm::Ref<const game::EndTimer2> exit_;
};

ReplayPlayback& replay_playback(hm::World& world);

// A memory store holding exactly these values.
std::unique_ptr<hm::PreferenceBackend> store_of(const std::vector<hm::PrefEntry>& entries);

}  // namespace replay
