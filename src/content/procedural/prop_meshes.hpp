#pragma once
// The maze's props as low-poly meshes that read as what they are: trees with a trunk and a
// crown, pines (bare or snow-capped), cacti, rocks (plain or split by glowing cracks), lamps with
// a glowing head and the pool of light under them, flowers, dry shrubs, ice and crystal clusters,
// and the embers that drift over the lava.
//
// Every prop stands on y = 0, is centred on the y axis and fits a footprint of one unit across
// (the level scales it down into smaller cells). Parts that take another material come in later
// submeshes; the slot of each part is listed with its mesh. All are made of closed convex pieces
// wound outwards, flat shaded, a few hundred triangles at most.
#include "platform/render/mesh.hpp"

namespace content {

namespace asset {
inline constexpr const char* kPropTree = "prop_tree";                  // 0 trunk, 1 crown
inline constexpr const char* kPropPine = "prop_pine";                  // 0 trunk, 1 needles
inline constexpr const char* kPropSnowyPine = "prop_snowy_pine";       // 0 trunk, 1 needles, 2 snow
inline constexpr const char* kPropDeadTree = "prop_dead_tree";         // 0 wood
inline constexpr const char* kPropCactus = "prop_cactus";              // 0 body, 1 blossom
inline constexpr const char* kPropRock = "prop_rock";                  // 0 stone
inline constexpr const char* kPropLavaRock = "prop_lava_rock";         // 0 stone, 1 glowing cracks
inline constexpr const char* kPropLamp = "prop_lamp";                  // 0 iron, 1 glowing head
inline constexpr const char* kPropLightPool = "prop_light_pool";       // 0 the light on the floor
inline constexpr const char* kPropFlowers = "prop_flowers";            // 0 leaves, 1 blossoms
inline constexpr const char* kPropDryShrub = "prop_dry_shrub";         // 0 twigs
inline constexpr const char* kPropIceCrystal = "prop_ice_crystal";     // 0 ice
inline constexpr const char* kPropCrystalCluster = "prop_crystal_cluster";  // 0 rock base, 1 crystal
inline constexpr const char* kPropShards = "prop_shards";              // 0 small crystal shards
inline constexpr const char* kPropEmberPile = "prop_ember_pile";       // 0 ash, 1 glowing coals
inline constexpr const char* kPropEmber = "prop_ember";                // 0 a drifting spark
}  // namespace asset

namespace procedural {

hm::Mesh make_prop_tree();
hm::Mesh make_prop_pine(bool snow);
hm::Mesh make_prop_dead_tree();
hm::Mesh make_prop_cactus();
hm::Mesh make_prop_rock(bool cracks);
hm::Mesh make_prop_lamp();
hm::Mesh make_prop_light_pool();  // a flat disc in y = 0, facing up, radius 0.5
hm::Mesh make_prop_flowers();
hm::Mesh make_prop_dry_shrub();
hm::Mesh make_prop_ice_crystal();
hm::Mesh make_prop_crystal_cluster();
hm::Mesh make_prop_shards();
hm::Mesh make_prop_ember_pile();
hm::Mesh make_prop_ember();

}  // namespace procedural

// Puts every prop mesh into the library under the names above.
void register_prop_meshes(hm::MeshLibrary& lib);

}  // namespace content
