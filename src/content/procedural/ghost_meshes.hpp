#pragma once
// The ghost's shape, made in code and smooth shaded: a round head on a body that flares a little
// towards a wavy hem, hollow below (its inside drawn too, so a look under the hem still shows a
// sheet, not a hole), with two dark eyes and a small round mouth on its front (+z). Submesh 0 is
// the sheet, submesh 1 the face. About 1.3 tall and 1.1 across at the hem, centred on the origin.
#include "platform/render/mesh.hpp"

namespace content::procedural {

inline constexpr const char* kGhostMesh = "ghost";

hm::Mesh make_ghost(int segments = 40);

// Puts the ghost into the library under kGhostMesh.
void register_ghost_meshes(hm::MeshLibrary& lib);

}  // namespace content::procedural
