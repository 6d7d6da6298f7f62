#pragma once
// The game's low-poly shapes, made in code. All are centred on the origin (the plane lies in
// y = 0), with outward normals and texture coordinates.
#include "platform/render/mesh.hpp"

namespace content::procedural {

hm::Mesh make_box(hm::Vec3 size = {1, 1, 1});
hm::Mesh make_plane(float width = 1, float depth = 1);
hm::Mesh make_sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Upright along y, `height` from cap to cap.
hm::Mesh make_cylinder(float radius = 0.5f, float height = 2, int segments = 24);
// Upright along y, `height` including both hemispheres.
hm::Mesh make_capsule(float radius = 0.5f, float height = 2, int segments = 20, int cap_rings = 8);
// A flat-shaded cone along y: base at -height/2, tip at +height/2 (horns, ears, a tail tip).
hm::Mesh make_cone(float radius = 0.5f, float height = 1, int segments = 8);
// A flat-shaded octahedron stretched upwards, the shape of the common gem.
hm::Mesh make_gem(float radius = 0.35f, float height = 0.9f);
// A faceted brilliant: an octagonal table, a crown, a girdle and a pointed pavilion below.
hm::Mesh make_diamond(float radius = 0.45f, int facets = 8);

}  // namespace content::procedural
