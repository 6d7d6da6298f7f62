#pragma once
// The models of the six characters of the roster. Each stands on its parent's origin, about 1.8
// units tall, facing +z, and carries an Animator with the clips the animation components play.
// The default character (Maze) has the shirt parts "maze_tulow", "maze_rekaL" and "maze_rekaP";
// each arm part has two materials and the shirt is the second (index 1).
#include "flow/roster.hpp"
#include "platform/core/fwd.hpp"

namespace content {

hm::Object& build_roster_character(hm::World& world, hm::Object& parent, game::Character who);

}  // namespace content
