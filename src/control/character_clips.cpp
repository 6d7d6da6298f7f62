#include "control/character_clips.hpp"

#include <cmath>

namespace game {
namespace {

constexpr float kTwoPi = 6.28318531f;

// A swing of `amplitude` degrees about the part's x axis (positive tips its lower end backwards),
// `phase` in cycles.
hm::AnimationTrack swing(const char* part, float period, float amplitude, float phase) {
  return {part,
          [=](float t) {
            hm::PartPose pose;
            const float angle = amplitude * std::sin(kTwoPi * (t / period + phase));
            pose.rotation = hm::quat_from_euler({angle, 0, 0});
            return pose;
          },
          {}};
}

// An up-and-down bob of `amplitude` units, `cycles` times per `period`.
hm::AnimationTrack bob(const char* part, float period, float amplitude, float cycles) {
  return {part,
          [=](float t) {
            hm::PartPose pose;
            pose.offset.y = amplitude * std::sin(kTwoPi * cycles * t / period);
            return pose;
          },
          {}};
}

}  // namespace

hm::AnimationClip idle_clip() {
  constexpr float period = 2.4f;
  hm::AnimationClip clip{"idle", period, true, {}};
  clip.tracks.push_back(bob(kPartTorso, period, 0.015f, 1));
  clip.tracks.push_back(swing(kPartHead, period, 2.0f, 0.25f));
  clip.tracks.push_back(swing(kPartArmLeft, period, 3.0f, 0));
  clip.tracks.push_back(swing(kPartArmRight, period, 3.0f, 0.5f));
  return clip;
}

hm::AnimationClip run_clip() {
  constexpr float period = 0.6f;
  hm::AnimationClip clip{"run", period, true, {}};
  clip.tracks.push_back(swing(kPartLegLeft, period, 35.0f, 0));
  clip.tracks.push_back(swing(kPartLegRight, period, 35.0f, 0.5f));
  clip.tracks.push_back(swing(kPartArmLeft, period, 40.0f, 0.5f));
  clip.tracks.push_back(swing(kPartArmRight, period, 40.0f, 0));
  clip.tracks.push_back(bob(kPartTorso, period, 0.05f, 2));
  clip.tracks.push_back(swing(kPartHead, period, 3.0f, 0.25f));
  return clip;
}

hm::AnimationClip jump_clip() {
  hm::AnimationClip clip{"jump", 0.3f, false, {}};
  // Legs pull forward and up, arms rise forward over the head, the torso leans in a little.
  clip.tracks.push_back({kPartLegLeft, {}, {{0, {0, 0, 0}}, {0.2f, {-50, 0, 0}}, {0.3f, {-45, 0, 0}}}});
  clip.tracks.push_back({kPartLegRight, {}, {{0, {0, 0, 0}}, {0.2f, {-30, 0, 0}}, {0.3f, {-25, 0, 0}}}});
  clip.tracks.push_back({kPartArmLeft, {}, {{0, {0, 0, 0}}, {0.15f, {-150, 0, -10}}, {0.3f, {-140, 0, -10}}}});
  clip.tracks.push_back({kPartArmRight, {}, {{0, {0, 0, 0}}, {0.15f, {-150, 0, 10}}, {0.3f, {-140, 0, 10}}}});
  clip.tracks.push_back({kPartTorso, {}, {{0, {0, 0, 0}}, {0.2f, {8, 0, 0}}}});
  clip.tracks.push_back({kPartHead, {}, {{0, {0, 0, 0}}, {0.2f, {-8, 0, 0}}}});
  return clip;
}

void add_character_clips(hm::Animator& animator) {
  animator.add_clip(idle_clip());
  animator.add_clip(run_clip());
  animator.add_clip(jump_clip());
}

}  // namespace game
