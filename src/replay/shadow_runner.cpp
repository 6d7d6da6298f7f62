/*
 * Moves a translucent figure along a recorded track, driven by the level timer.
 * build_shadow_runner puts root, body and model together and hands the component its track, clock
 * and animator. After that, place() reads the timer each frame and asks track_position and
 * track_direction, which share spot_of, where to stand and which way to face. Only the yaw and the
 * running flag carry over between frames, so a timer that jumps puts the figure straight at the
 * matching point.
 */
#include "replay/shadow_runner.hpp"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <glm/geometric.hpp>

#include "content/character/roster_models.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "progress/timer.hpp"

namespace replay {
namespace {

// The runner's capsule is 1.8 high and centred on the Player object, whose position the track
// keeps; the model stands on its feet.
constexpr float kBodyDrop = 0.9f;
constexpr float kFadeSeconds = 0.15f;

// The sample before `seconds` and the share of the way to the next one.
struct TrackSpot {
  std::size_t index = 0;
  float share = 0;
  bool inside = false;  // strictly between the first and the last sample
};

TrackSpot spot_of(const content::replay::RaceTrack& track, float seconds) {
  TrackSpot spot;
  // The negated comparisons also catch NaN, which ends at sample 0 with `inside` false.
  if (track.positions.size() < 2 || !(track.interval > 0) || !(seconds > 0)) return spot;
  const float steps = seconds / track.interval;
  const auto last = track.positions.size() - 1;
  // Past this test index + 1 is a valid sample. With 5 samples 0.5 s apart, 1.25 s gives 2.5
  // steps, so index 2 and share 0.5; 2 s gives 4 steps and rests on sample 4.
  if (!(steps < static_cast<float>(last))) {
    spot.index = last;
    return spot;
  }
  spot.index = static_cast<std::size_t>(std::floor(steps));
  spot.share = steps - static_cast<float>(spot.index);
  spot.inside = true;
  return spot;
}

hm::Vec3 across_floor(hm::Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

hm::Vec3 track_position(const content::replay::RaceTrack& track, float seconds) {
  if (track.positions.empty()) return {0, 0, 0};
  const TrackSpot spot = spot_of(track, seconds);
  const hm::Vec3 from = track.positions[spot.index];
  if (!spot.inside) return from;
  return from + (track.positions[spot.index + 1] - from) * spot.share;
}

hm::Vec3 track_direction(const content::replay::RaceTrack& track, float seconds) {
  const TrackSpot spot = spot_of(track, seconds);
  if (!spot.inside) return {0, 0, 0};
  const hm::Vec3 step = across_floor(track.positions[spot.index + 1] - track.positions[spot.index]);
  // The speed limit becomes a distance per sample: at an interval of 0.5 s, less than 0.1 units
  // counts as standing. This also keeps a zero step away from normalize.
  if (glm::length(step) < kShadowStandingSpeed * track.interval) return {0, 0, 0};
  return glm::normalize(step);
}

game::Character run_character(std::string_view key) {
  for (const game::CharacterEntry& entry : game::kCharacters) {
    if (key == entry.select_key || key == entry.code || key == entry.level_object) return entry.character;
  }
  return game::Character::Maze;
}

void ShadowRunner::on_first_frame() {
  // Until the timer starts it looks the way the run set off.
  for (std::size_t i = 1; i < track.positions.size(); ++i) {
    const hm::Vec3 step = across_floor(track.positions[i] - track.positions[i - 1]);
    if (glm::length(step) >= kShadowStandingSpeed * track.interval) {
      // Yaw 0 faces +z and 90 faces +x, hence x before z.
      yaw_ = glm::degrees(std::atan2(step.x, step.z));
      break;
    }
  }
  // place() only fades when the running flag changes, and it starts false, so the idle clip has to
  // be started here.
  if (hm::Animator* a = animator.get()) a->play("idle");
  place();
}

void ShadowRunner::on_frame() { place(); }

void ShadowRunner::place() {
  const game::timer* t = clock.get();
  shown_time_ = t && t->timerStart ? t->guiTime : 0.0f;
  object().transform.set_position(track_position(track, shown_time_));
  const hm::Vec3 way = track_direction(track, shown_time_);
  const bool runs = glm::length(way) > 0 && t && t->timerStart && t->enabled();
  // While standing the old yaw stays; a zero direction would turn the figure to +z.
  if (runs) yaw_ = glm::degrees(std::atan2(way.x, way.z));
  object().transform.set_local_euler_angles({0, yaw_, 0});
  // Fading only on a change keeps the clip from being restarted every frame.
  if (runs != running_) {
    running_ = runs;
    if (hm::Animator* a = animator.get()) a->cross_fade(runs ? "run" : "idle", kFadeSeconds);
  }
}

ShadowRunner& build_shadow_runner(hm::World& world, const content::replay::RunReplay& run, game::timer* clock) {
  hm::Object& root = world.create(kShadowRunnerObject);
  hm::Object& body = world.create("ShadowRunnerBody", &root);
  body.transform.local_position = {0, -kBodyDrop, 0};
  hm::Object& model = content::build_roster_character(world, body, run_character(run.header.character));
  model.name = "ShadowRunnerModel";
  for (hm::MeshRenderer* look : model.get_all_in_children<hm::MeshRenderer>()) {
    for (hm::Material& m : look->materials) {
      m.tint = kShadowTint;
      m.emission = std::max(m.emission, kShadowGlow);
      m.specular = 0;
    }
  }
  auto& shadow = root.add<ShadowRunner>();
  shadow.track = run.track;
  shadow.clock = clock;
  shadow.animator = model.get<hm::Animator>();
  // Set now so that it does not stand at the origin before its first frame.
  root.transform.local_position = track_position(run.track, 0);
  return shadow;
}

const ShadowRunner* shadow_runner(const hm::World& world) {
  for (const auto& object : world.objects()) {
    if (const auto* shadow = object->get<ShadowRunner>()) return shadow;
  }
  return nullptr;
}

}  // namespace replay
