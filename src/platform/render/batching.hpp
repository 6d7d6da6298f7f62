#pragma once
// Groups what is to be drawn into as few draw calls as possible: every renderer part with the
// same mesh, submesh and material becomes one instanced draw. A maze of thousands of walls that
// share two materials is two draws.
//
// With a chunk size the groups are also split by where they stand: one batch per square of the
// ground grid (x and z in steps of the chunk size, by the centre of each part's world bounds),
// so that a camera can leave out the chunks it does not see and draw the rest near to far.
#include <cstdint>
#include <vector>

#include "platform/core/fwd.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/visibility.hpp"

namespace hm {

class MeshRenderer;

struct DrawBatch {
  MeshHandle mesh;
  std::size_t submesh = 0;
  Material material;
  std::vector<Mat4> instances;          // world matrices
  std::vector<Bounds> instance_bounds;  // each instance's world bounds, same order
  std::vector<const Object*> objects;   // each instance's object, same order (a key only)
  Bounds bounds;                        // around every instance, in the world
};

// Batches for the live renderers with a mesh among `renderers`, opaque ones first, each group in
// the order its first member came. `chunk_size` above 0 splits batches by ground grid square.
std::vector<DrawBatch> build_batches(const std::vector<MeshRenderer*>& renderers, float chunk_size = 0);

// What one camera draws this frame: the instances whose bounds touch its frustum, in the order
// to draw them. Opaque batches come first, near to far: upright things (walls, props) first, then
// flat ones (floors, the ground) from the highest surface down, since a camera above sees the
// higher ones in front of the lower; then the see-through ones from far to near.
struct PlannedDraw {
  std::size_t batch = 0;  // index into the batches planned from
  std::size_t first = 0;  // first matrix in DrawPlan::instances
  std::size_t count = 0;
};
struct DrawPlan {
  std::vector<PlannedDraw> draws;
  std::vector<Mat4> instances;
  std::vector<const Object*> objects;  // whose each planned instance is, same order
  std::size_t first_transparent = 0;   // draws from here on are blended
};
DrawPlan plan_draws(const std::vector<const DrawBatch*>& batches, const Frustum& frustum, Vec3 eye);

// A batch that lies flat: much lower than it is wide.
bool lies_flat(const Bounds& bounds);

}  // namespace hm
