#pragma once
// The three clips every character model carries — "idle", "run" and "jump" — built for the
// model's rig: the names of its head, torso, arms and legs, and of the extras that some bodies
// have (tails that wag, ears that flop, a cape that sways). Arms, legs, ears and capes pivot at
// their top end and tails at their root, so a part's rotation swings the whole limb.
//
// The default runner's rig uses the names below: "head", the torso "maze_tulow", the arms
// "maze_rekaL" (left) and "maze_rekaP" (right), the legs "legL" and "legR". The other
// characters prefix their own names (CharacterRig::prefixed), so that several models under one
// player never answer to each other's part names.
#include <string>
#include <vector>

#include "platform/animation/animator.hpp"

namespace game {

inline constexpr const char* kPartHead = "head";
inline constexpr const char* kPartTorso = "maze_tulow";
inline constexpr const char* kPartArmLeft = "maze_rekaL";
inline constexpr const char* kPartArmRight = "maze_rekaP";
inline constexpr const char* kPartLegLeft = "legL";
inline constexpr const char* kPartLegRight = "legR";

struct CharacterRig {
  std::string head = kPartHead;
  std::string torso = kPartTorso;
  std::string arm_left = kPartArmLeft, arm_right = kPartArmRight;
  std::string leg_left = kPartLegLeft, leg_right = kPartLegRight;
  std::vector<std::string> tails;  // wag side to side about their own vertical
  std::vector<std::string> ears;   // pairs, left then right: flop outwards in mirror
  std::vector<std::string> capes;  // hang from the shoulders; the run blows them back
  float stride = 1;   // swing of arms and legs, times the runner's
  float cadence = 1;  // strides per second, times the runner's (short legs step quicker)

  // prefix + "head", "torso", "armL", "armR", "legL", "legR".
  static CharacterRig prefixed(const std::string& prefix);
  // Every part name the clips drive.
  std::vector<std::string> parts() const;
};

// Breathing: the torso rises and falls a little, the arms sway, the head nods slowly, a tail
// wags lazily. Loops.
hm::AnimationClip idle_clip(const CharacterRig& rig = {});
// Arms and legs swing in opposition, two strides per cycle, with the torso bobbing, a tail
// wagging hard and a cape blown back. Loops.
hm::AnimationClip run_clip(const CharacterRig& rig = {});
// Take-off into a tucked pose with the arms raised, held until another clip takes over.
hm::AnimationClip jump_clip(const CharacterRig& rig = {});

void add_character_clips(hm::Animator& animator, const CharacterRig& rig = {});

}  // namespace game
