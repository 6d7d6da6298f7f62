#pragma once
// Waves a mesh: each frame every vertex (x, y, z) of the positions found on the first frame
// becomes (x, y + s/2 × sin(t × speed + y + z) + s/2 × sin(t × speed + y + x), z), s being
// `scale` and t the game time in seconds, and the normals are worked out again.
//
// The mesh is the object's own: on the first frame the renderer's mesh is copied, so other
// objects drawing the same mesh keep it still. Our physics has no mesh-shaped colliders; with
// `HasMeshCollider` set, the object's box collider is fitted to the waving mesh's bounds instead.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/render/mesh.hpp"

namespace game {

class SinusCurveModifier : public hm::Component {
public:
  float scale = 10;
  float speed = 1;
  bool HasMeshCollider = false;
  std::vector<hm::Vec3> baseHeight;

  // Where a vertex first found at `base` stands at game time t.
  static hm::Vec3 Wave(hm::Vec3 base, float t, float scale, float speed);

  void on_first_frame() override;
  void on_frame() override;

private:
  hm::MeshHandle mesh_;
};

}  // namespace game
