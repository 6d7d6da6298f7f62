#pragma once
// The pickups of a maze: ordinary gems, blue gems (shield), diamonds (speed), each a spinning
// trigger with a burst effect as its first child (sparks and the rising points when taken) and
// its faceted shape, bobbing and casting a shadow, as the second. The ghosts are level_ghosts'.
#include "content/level/player_rig.hpp"
#include "content/maze/maze_file.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"

namespace game {
class musicSwitcher;
class instCharacter;
}  // namespace game

namespace content {

struct PickupLinks {
  const PlayerRig* rig = nullptr;
  game::musicSwitcher* sound = nullptr;
  game::instCharacter* character = nullptr;
};

void build_pickups(hm::World& world, const maze::Maze& maze, const PickupLinks& links);

// The canvas the rising points and words of taken pickups go on (drawn under the level's HUD).
hm::Object& pickup_labels(hm::World& world);

enum class PickupKind { Gem, Shield, Speed };
// One pickup object as the level holds it, without its behaviour components: the trigger, the
// burst child (first) and the bobbing, shadow-casting shape (second) at world position `at`.
hm::Object& pickup_object(hm::World& world, hm::Object& parent, PickupKind kind, hm::Vec3 at, hm::Object& labels);

}  // namespace content
