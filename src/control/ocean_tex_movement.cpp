/*
 * Computes the offset from absolute time, so no error builds up: speed 0.01 gives -0.5 after 50
 * seconds.
 */
#include "control/ocean_tex_movement.hpp"

#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace game {

void OceanTexMovement::on_frame() {
  hm::MeshRenderer* renderer = object().get<hm::MeshRenderer>();
  if (!renderer) return;
  renderer->material(0).texture_offset = {-time().time * scrollSpeed, dir};
}

}  // namespace game
