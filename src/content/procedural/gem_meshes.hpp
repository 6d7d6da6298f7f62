#pragma once
// The pickups' faceted shapes, made in code and flat shaded so every facet catches the light on
// its own as the pickup turns. All are centred on the origin, upright along y.
#include "platform/render/mesh.hpp"

namespace content::procedural {

// A round brilliant: an octagonal table, a crown of star, kite and upper-girdle facets, a thin
// girdle band and a pavilion of lower-girdle and main facets down to the culet. `mains` facets
// round the table (8 gives 112 triangles: 14 per main).
hm::Mesh make_cut_gem(float radius = 0.42f, int mains = 8);

// The shield power-up: a heater shield, thick, with a bevelled, domed face on both sides (facing
// -z and +z).
hm::Mesh make_shield_gem(float height = 0.9f);

// The speed power-up: a lightning bolt, bevelled and domed the same way.
hm::Mesh make_speed_gem(float height = 1.0f);

// One spark of a pickup's burst: a small stretched octahedron, one unit tall.
hm::Mesh make_sparkle();

// Puts the four shapes above into the library under their asset names.
void register_gem_meshes(hm::MeshLibrary& lib);

}  // namespace content::procedural
