#pragma once
// The three clips every character model carries — "idle", "run" and "jump" — for the humanoid
// models built from named parts: "head", the torso "maze_tulow", the arms "maze_rekaL" (left)
// and "maze_rekaP" (right), the legs "legL" and "legR". Arms and legs pivot at the shoulder and
// the hip, so a part's rotation swings the whole limb. The level builder adds them to each
// model's Animator with add_character_clips.
#include "platform/animation/animator.hpp"

namespace game {

inline constexpr const char* kPartHead = "head";
inline constexpr const char* kPartTorso = "maze_tulow";
inline constexpr const char* kPartArmLeft = "maze_rekaL";
inline constexpr const char* kPartArmRight = "maze_rekaP";
inline constexpr const char* kPartLegLeft = "legL";
inline constexpr const char* kPartLegRight = "legR";

// Breathing: the torso rises and falls a little, the arms sway, the head nods slowly. Loops.
hm::AnimationClip idle_clip();
// Arms and legs swing in opposition, two strides per cycle, with the torso bobbing. Loops.
hm::AnimationClip run_clip();
// Take-off into a tucked pose with the arms raised, held until another clip takes over.
hm::AnimationClip jump_clip();

void add_character_clips(hm::Animator& animator);

}  // namespace game
