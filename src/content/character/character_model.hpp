#pragma once
// The runner's body, made of low-poly parts: a head, the torso "maze_tulow", the arms
// "maze_rekaL" and "maze_rekaP" (sleeve and hand, two material slots each) and the legs. Each
// limb's object sits at its joint, so the animation clips swing it from the shoulder or hip.
#include "platform/core/math.hpp"
#include "platform/core/fwd.hpp"

namespace content {

struct CharacterLook {
  hm::Color skin{0.96f, 0.78f, 0.62f, 1};
  hm::Color shirt{0.2f, 0.55f, 0.95f, 1};
  const char* shirt_texture = "";  // a flag-like shirt pattern, or plain
  hm::Color trousers{0.2f, 0.22f, 0.3f, 1};
  hm::Color hair{0.3f, 0.2f, 0.12f, 1};
};

// Builds the model below `parent`, standing on the parent's origin, 1.8 units tall, facing +z.
// The model carries an Animator with the clips "idle", "run" and "jump".
hm::Object& build_character_model(hm::World& world, hm::Object& parent, const CharacterLook& look = {});

}  // namespace content
