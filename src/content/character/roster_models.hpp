#pragma once
// The models of the six characters of the roster, each its own body: the default runner (Maze),
// the helmeted Soldier with his backpack, the tall African runner in a zigzag kit with a
// high-top and headband, the cube-built Voxelkin, Doogie the upright dog with floppy ears and a
// wagging tail, and the horned Devil with cape, tail and trident.
//
// Each stands on its parent's origin, about 1.8 units tall (Doogie about 1.6), facing +z, and
// carries an Animator with the clips "idle", "run" and "jump" fitted to its body. The returned
// object is the model, the one with the Animator: put the animation components on it —
// game::animationsMaze (joystick mode, in a level) and game::animations (swipe mode in a level,
// and the menu's display characters); see control/animations.hpp for their fields.
//
// The default character (Maze) has the shirt parts "maze_tulow", "maze_rekaL" and "maze_rekaP";
// the torso's material 0 and each arm's material 1 (the sleeve; material 0 is the hand) take the
// shirt textures of shirt_textures.hpp. The other characters name their parts with their own
// prefix ("soldier_", "african_", "voxelkin_", "doogie_", "devil_"), so several models under
// one player never animate each other's parts.
//
// Meshes are built once per world and shared by every copy, so building the six in the menu
// and again in each level is cheap. Call content::register_procedural_assets first: the models
// use its textures.
#include "flow/roster.hpp"
#include "platform/core/fwd.hpp"

namespace content {

hm::Object& build_roster_character(hm::World& world, hm::Object& parent, game::Character who);

}  // namespace content
