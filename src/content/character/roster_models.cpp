/*
 * Picks the builder for a roster character; each one returns the model object that carries the
 * Animator.
 */
#include "content/character/roster_models.hpp"

#include "content/character/character_model.hpp"
#include "content/character/roster_bodies.hpp"

namespace content {

hm::Object& build_roster_character(hm::World& world, hm::Object& parent, game::Character who) {
  switch (who) {
    // Leaves the switch for the default runner's builder below, which also catches any value that
    // matches no case.
    case game::Character::Maze: break;
    case game::Character::Soldier: return build_soldier(world, parent);
    case game::Character::African: return build_african(world, parent);
    case game::Character::Voxelkin: return build_voxelkin(world, parent);
    case game::Character::Doogie: return build_doogie(world, parent);
    case game::Character::Devil: return build_devil(world, parent);
  }
  return build_character_model(world, parent);
}

}  // namespace content
