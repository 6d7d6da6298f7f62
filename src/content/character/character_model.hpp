#pragma once
// The default runner (Maze): a head with hair, the torso "maze_tulow", the arms "maze_rekaL"
// and "maze_rekaP" and the legs "legL" and "legR". Each arm has two material slots, the hand
// (0) and the sleeve (1); the shirt's torso texture goes on the torso's slot 0 and its sleeve
// textures on slot 1 of the arms, so a shirt is put on by setting those main textures.
#include "platform/core/math.hpp"
#include "platform/core/fwd.hpp"

namespace content {

struct CharacterLook {
  hm::Color skin{0.96f, 0.78f, 0.62f, 1};
  hm::Color shirt{1, 1, 1, 1};                // times the shirt textures
  const char* shirt_texture = nullptr;        // torso; nullptr: the plain shirt's
  const char* sleeve_texture = nullptr;       // both sleeves; nullptr: the plain shirt's
  hm::Color trousers{0.2f, 0.22f, 0.3f, 1};
  hm::Color hair{0.3f, 0.2f, 0.12f, 1};
  hm::Color shoes{0.95f, 0.95f, 0.95f, 1};
};

// Builds the model below `parent`, standing on the parent's origin, 1.8 units tall, facing +z.
// The model carries an Animator with the clips "idle", "run" and "jump".
hm::Object& build_character_model(hm::World& world, hm::Object& parent, const CharacterLook& look = {});

}  // namespace content
