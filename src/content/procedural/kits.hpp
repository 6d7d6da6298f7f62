#pragma once
// The characters' clothes as textures: the default runner's six football shirts (torso and
// sleeves, in the colours and a simple motif of each country's flag, no badges), the soldier's
// camouflage and the bright zigzag kit of the African runner.
//
// A torso texture covers each face of the torso box with the top of the picture at the collar;
// a sleeve texture wraps round the upper arm with the cuff at the bottom (v = 0).
#include <cstdint>

#include "platform/render/texture.hpp"

namespace content::procedural {

enum class Team { Normal, Brazil, Turkey, Mexico, Russia, Indonesia };
enum class Sleeve { Both, Left, Right };

hm::Texture shirt_torso(Team team, int size = 128);
// Mexico's sleeves differ, left and right; every other team wears one sleeve on both arms.
hm::Texture shirt_sleeve(Team team, Sleeve side = Sleeve::Both, int size = 64);

// Blotches of four colours, from dark to light, tiling.
hm::Texture camouflage(hm::Color a, hm::Color b, hm::Color c, hm::Color d, std::uint32_t seed, int size = 128);
// Level bands of zigzags and blocks in the given colours over a base colour.
hm::Texture zigzag_kit(hm::Color base, hm::Color a, hm::Color b, hm::Color c, int size = 128);

}  // namespace content::procedural
