#pragma once
// The ghosts of a maze, one group per release trigger (maze.ghosts, in maze order, numbered
// from 1), and the level's ghostController with the ghost panel:
//
//   Ghosts
//     GhostRelease<i> (trigger box over the corridor at the `R` cell: enableNewGhost)
//     Ghost<i> (ghost_parent, inactive until released, on the floor at the `G` cell: the trigger
//       sphere that reaches the runner, ghost, GhostChase)
//       ghost_main (the translucent, glowing body that floats and bobs; two soft glow shells)
//       fightParticle, soulParticle, soulPlayerParticle, explosionParticle (inactive effects;
//         the runner's two show where the runner is)
//     GhostTarget<i> (the pursuit target, inactive until released: the next cell centre)
//   ghostController (PanelGhost on the level canvas, the level's loading screen)
#include "content/level/level_gui.hpp"
#include "content/level/player_rig.hpp"
#include "content/maze/maze_file.hpp"
#include "platform/core/fwd.hpp"

namespace game {
class musicSwitcher;
}

namespace content {

struct GhostLinks {
  const PlayerRig* rig = nullptr;
  const LevelGui* gui = nullptr;
  game::musicSwitcher* sound = nullptr;
};

void build_ghosts(hm::World& world, const maze::Maze& maze, const GhostLinks& links);

// The radius of a ghost's trigger sphere, round the body's centre: it reaches the runner as the
// body's sides touch it.
inline constexpr float kGhostReach = 0.7f;

}  // namespace content
