#pragma once
// Groups what is to be drawn into as few draw calls as possible: every renderer part with the
// same mesh, submesh and material becomes one instanced draw. A maze of thousands of walls that
// share two materials is two draws.
#include <cstdint>
#include <vector>

#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace hm {

class MeshRenderer;

struct DrawBatch {
  MeshHandle mesh;
  std::size_t submesh = 0;
  Material material;
  std::vector<Mat4> instances;  // world matrices
  Bounds bounds;                // around every instance, in the world
};

// Batches for the live renderers with a mesh among `renderers`, opaque ones first, each group in
// the order its first member came.
std::vector<DrawBatch> build_batches(const std::vector<MeshRenderer*>& renderers);

}  // namespace hm
