#include "content/character/roster_models.hpp"

#include "content/character/character_model.hpp"

namespace content {

// Stand-in until each character has its own body: the runner's body in the character's colours.
hm::Object& build_roster_character(hm::World& world, hm::Object& parent, game::Character who) {
  CharacterLook look;
  switch (who) {
    case game::Character::Maze: break;
    case game::Character::Soldier: look.shirt = {0.3f, 0.4f, 0.2f, 1}; look.trousers = {0.25f, 0.3f, 0.15f, 1}; break;
    case game::Character::African: look.skin = {0.45f, 0.3f, 0.2f, 1}; look.shirt = {0.95f, 0.6f, 0.1f, 1}; break;
    case game::Character::Voxelkin: look.shirt = {0.3f, 0.8f, 0.8f, 1}; break;
    case game::Character::Doogie: look.skin = {0.75f, 0.55f, 0.3f, 1}; look.shirt = {0.8f, 0.2f, 0.2f, 1}; break;
    case game::Character::Devil: look.skin = {0.85f, 0.15f, 0.1f, 1}; look.shirt = {0.2f, 0.05f, 0.05f, 1}; break;
  }
  return build_character_model(world, parent, look);
}

}  // namespace content
