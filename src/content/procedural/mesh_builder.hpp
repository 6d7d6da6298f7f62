#pragma once
// Builds one mesh out of several primitives, each placed, turned and stretched, so a model part
// such as a helmeted head or a dog's snouted head is one mesh on one object. Material slots are
// opened one after the other: the triangles added after `next_slot()` are drawn with the next
// material of the renderer.
#include "platform/core/math.hpp"
#include "platform/render/mesh.hpp"

namespace content::procedural {

// Where a primitive goes in the part: scaled first, then turned (Euler degrees, the engine's
// order), then moved.
struct Place {
  hm::Vec3 at{0, 0, 0};
  hm::Vec3 scale{1, 1, 1};
  hm::Vec3 degrees{0, 0, 0};
  hm::Quat turn{1, 0, 0, 0};  // applied after `degrees`
};

class MeshBuilder {
public:
  // Appends `piece` transformed by `place`. Scales must be positive: a mirror would turn the
  // triangles inside out.
  MeshBuilder& add(const hm::Mesh& piece, const Place& place = {});
  // Appends `piece` (upright, `piece_height` tall, centred) stretched from `from` to `to` and
  // `width` across: a tail segment, a shaft, a horn.
  MeshBuilder& add_rod(const hm::Mesh& piece, hm::Vec3 from, hm::Vec3 to, float width, float piece_height = 1);
  // The following pieces take the next material slot.
  MeshBuilder& next_slot();
  // The finished mesh, with its bounds computed.
  hm::Mesh take();

private:
  hm::Mesh mesh_;
};

}  // namespace content::procedural
