#pragma once
// The shadow runner: a translucent copy of the runner of the level's best run, running that run
// again beside the player. Each frame it stands where the best run's track had the runner at
// the level timer's current reading (between the track's samples it moves in a straight line),
// faces the way the track goes there and plays its run animation while it moves, its idle one
// while it stands: at the track's first point until the timer starts, at its last once the
// track is over.
//
// It is only a picture: no collider, no tag, no trigger, no sound, no mark on the map, so gems,
// triggers, ghosts, the camera and the score never notice it.
//
//   RaceShadowRunner (ShadowRunner; placed at the track's point: the runner's centre)
//     ShadowRunnerBody (down to the feet)
//       ShadowRunnerModel (the best run's character, its Animator, every material see-through)
//
// It is built with a level when the store's "RaceShadowRunner" is not 0 (absent: on), the level
// has a best run with a track, and no replay is being watched.
#include <string_view>

#include "content/replay/run_replay.hpp"
#include "flow/roster.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace game {
class timer;
}  // namespace game

namespace hm {
class Animator;
}  // namespace hm

namespace replay {

inline constexpr const char* kShadowRunnerKey = "RaceShadowRunner";
inline constexpr const char* kShadowRunnerObject = "RaceShadowRunner";
// What every material of the shadow is multiplied with: a pale blue, a little more than half
// see-through, so it reads as a shadow of a runner over sand and snow alike and never as the
// player.
inline constexpr hm::Color kShadowTint{0.55f, 0.8f, 1.0f, 0.45f};
inline constexpr float kShadowGlow = 0.35f;  // lit partly by its own colour, so it shows in dark mazes
// Below this speed across the floor (world units a second) the shadow counts as standing.
inline constexpr float kShadowStandingSpeed = 0.2f;

// Where the track has the runner `seconds` of timer time after the timer started: the first
// point before, the last after the track, in a straight line between two samples.
hm::Vec3 track_position(const content::replay::RaceTrack& track, float seconds);
// The way the runner moved across the floor at that time (unit length, y 0), or zero while it
// stood or outside the track.
hm::Vec3 track_direction(const content::replay::RaceTrack& track, float seconds);

class ShadowRunner : public hm::Component {
public:
  content::replay::RaceTrack track;
  hm::Ref<game::timer> clock;
  hm::Ref<hm::Animator> animator;

  // What the shadow shows this frame: the timer time it stands at and whether it runs.
  float shown_time() const { return shown_time_; }
  bool running() const { return running_; }

  void on_first_frame() override;
  void on_frame() override;

private:
  void place();
  float shown_time_ = 0;
  bool running_ = false;
  float yaw_ = 0;
};

// The character of a run's header (its select key, short code or level object name); the
// default character when none matches.
game::Character run_character(std::string_view key);

// Builds the shadow of `run` (the best run of the level being built).
ShadowRunner& build_shadow_runner(hm::World& world, const content::replay::RunReplay& run, game::timer* clock);

// The scene's shadow runner, or nullptr.
const ShadowRunner* shadow_runner(const hm::World& world);

}  // namespace replay
