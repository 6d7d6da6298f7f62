#include "control/character_clips.hpp"

#include <cmath>

namespace game {
namespace {

constexpr float kTwoPi = 6.28318531f;

// A swing of `amplitude` degrees about one axis of the part (positive about x tips its lower
// end backwards), around `bias` degrees, `phase` in cycles.
hm::AnimationTrack swing(const std::string& part, float period, float amplitude, float phase, hm::Vec3 axis = {1, 0, 0},
                         float bias = 0) {
  return {part,
          [=](float t) {
            hm::PartPose pose;
            const float angle = bias + amplitude * std::sin(kTwoPi * (t / period + phase));
            pose.rotation = hm::quat_from_euler(axis * angle);
            return pose;
          },
          {}};
}

// An up-and-down bob of `amplitude` units, `cycles` times per `period`.
hm::AnimationTrack bob(const std::string& part, float period, float amplitude, float cycles) {
  return {part,
          [=](float t) {
            hm::PartPose pose;
            pose.offset.y = amplitude * std::sin(kTwoPi * cycles * t / period);
            return pose;
          },
          {}};
}

// Ears come in pairs, left then right. A turn about z by a positive angle swings a hanging
// part's lower end towards +x, so the left ear (at −x) flops outwards with a negative one.
float ear_side(std::size_t index) { return index % 2 == 0 ? -1.0f : 1.0f; }

}  // namespace

CharacterRig CharacterRig::prefixed(const std::string& prefix) {
  CharacterRig rig;
  rig.head = prefix + "head";
  rig.torso = prefix + "torso";
  rig.arm_left = prefix + "armL";
  rig.arm_right = prefix + "armR";
  rig.leg_left = prefix + "legL";
  rig.leg_right = prefix + "legR";
  return rig;
}

std::vector<std::string> CharacterRig::parts() const {
  std::vector<std::string> all{head, torso, arm_left, arm_right, leg_left, leg_right};
  all.insert(all.end(), tails.begin(), tails.end());
  all.insert(all.end(), ears.begin(), ears.end());
  all.insert(all.end(), capes.begin(), capes.end());
  return all;
}

hm::AnimationClip idle_clip(const CharacterRig& rig) {
  constexpr float period = 2.4f;
  hm::AnimationClip clip{"idle", period, true, {}};
  clip.tracks.push_back(bob(rig.torso, period, 0.015f, 1));
  clip.tracks.push_back(swing(rig.head, period, 2.0f, 0.25f));
  clip.tracks.push_back(swing(rig.arm_left, period, 3.0f, 0));
  clip.tracks.push_back(swing(rig.arm_right, period, 3.0f, 0.5f));
  for (const std::string& tail : rig.tails) clip.tracks.push_back(swing(tail, period / 2, 15.0f, 0, {0, 1, 0}));
  for (std::size_t i = 0; i < rig.ears.size(); ++i) {
    clip.tracks.push_back(swing(rig.ears[i], period, 4.0f * ear_side(i), 0, {0, 0, 1}));
  }
  for (const std::string& cape : rig.capes) clip.tracks.push_back(swing(cape, period, 3.0f, 0.1f, {1, 0, 0}, 4.0f));
  return clip;
}

hm::AnimationClip run_clip(const CharacterRig& rig) {
  const float period = 0.6f / rig.cadence;
  const float s = rig.stride;
  hm::AnimationClip clip{"run", period, true, {}};
  clip.tracks.push_back(swing(rig.leg_left, period, 35.0f * s, 0));
  clip.tracks.push_back(swing(rig.leg_right, period, 35.0f * s, 0.5f));
  clip.tracks.push_back(swing(rig.arm_left, period, 40.0f * s, 0.5f));
  clip.tracks.push_back(swing(rig.arm_right, period, 40.0f * s, 0));
  clip.tracks.push_back(bob(rig.torso, period, 0.05f, 2));
  clip.tracks.push_back(swing(rig.head, period, 3.0f, 0.25f));
  for (const std::string& tail : rig.tails) clip.tracks.push_back(swing(tail, period / 2, 30.0f, 0, {0, 1, 0}));
  for (std::size_t i = 0; i < rig.ears.size(); ++i) {
    // Bounce with each stride, flung out a little by the speed.
    clip.tracks.push_back(swing(rig.ears[i], period / 2, 12.0f * ear_side(i), 0, {0, 0, 1}, 10.0f * ear_side(i)));
  }
  for (const std::string& cape : rig.capes) clip.tracks.push_back(swing(cape, period / 2, 6.0f, 0, {1, 0, 0}, 28.0f));
  return clip;
}

hm::AnimationClip jump_clip(const CharacterRig& rig) {
  hm::AnimationClip clip{"jump", 0.3f, false, {}};
  // Legs pull forward and up, arms rise forward over the head, the torso leans in a little.
  clip.tracks.push_back({rig.leg_left, {}, {{0, {0, 0, 0}}, {0.2f, {-50, 0, 0}}, {0.3f, {-45, 0, 0}}}});
  clip.tracks.push_back({rig.leg_right, {}, {{0, {0, 0, 0}}, {0.2f, {-30, 0, 0}}, {0.3f, {-25, 0, 0}}}});
  clip.tracks.push_back({rig.arm_left, {}, {{0, {0, 0, 0}}, {0.15f, {-150, 0, -10}}, {0.3f, {-140, 0, -10}}}});
  clip.tracks.push_back({rig.arm_right, {}, {{0, {0, 0, 0}}, {0.15f, {-150, 0, 10}}, {0.3f, {-140, 0, 10}}}});
  clip.tracks.push_back({rig.torso, {}, {{0, {0, 0, 0}}, {0.2f, {8, 0, 0}}}});
  clip.tracks.push_back({rig.head, {}, {{0, {0, 0, 0}}, {0.2f, {-8, 0, 0}}}});
  // A tail goes up, ears fly up and a cape streams out behind.
  for (const std::string& tail : rig.tails) clip.tracks.push_back({tail, {}, {{0, {0, 0, 0}}, {0.2f, {25, 0, 0}}}});
  for (std::size_t i = 0; i < rig.ears.size(); ++i) {
    const float out = 35.0f * ear_side(i);
    clip.tracks.push_back({rig.ears[i], {}, {{0, {0, 0, 0}}, {0.2f, {0, 0, out}}}});
  }
  for (const std::string& cape : rig.capes) clip.tracks.push_back({cape, {}, {{0, {0, 0, 0}}, {0.25f, {45, 0, 0}}}});
  return clip;
}

void add_character_clips(hm::Animator& animator, const CharacterRig& rig) {
  animator.add_clip(idle_clip(rig));
  animator.add_clip(run_clip(rig));
  animator.add_clip(jump_clip(rig));
}

}  // namespace game
