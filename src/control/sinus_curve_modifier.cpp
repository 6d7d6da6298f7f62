/*
 * Recomputes every vertex from stored rest positions instead of the previous frame's result, so
 * the wave never accumulates. The first frame makes the private copy, and without it later frames
 * do nothing.
 */
#include "control/sinus_curve_modifier.hpp"

#include <cmath>

#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace game {

hm::Vec3 SinusCurveModifier::Wave(hm::Vec3 base, float t, float scale, float speed) {
  const float phase = t * speed;
  // Each sine carries half the scale, so the rise stays within plus or minus scale: at base (0, 0,
  // 0), scale 10 and phase pi/2 it is 5 + 5 = 10.
  const float rise = 0.5f * scale * std::sin(phase + base.y + base.z) + 0.5f * scale * std::sin(phase + base.y + base.x);
  return {base.x, base.y + rise, base.z};
}

void SinusCurveModifier::on_first_frame() {
  hm::MeshRenderer* renderer = object().get<hm::MeshRenderer>();
  if (!renderer || !renderer->mesh) return;
  mesh_ = std::make_shared<hm::Mesh>(*renderer->mesh);
  mesh_->changed();
  renderer->mesh = mesh_;
}

void SinusCurveModifier::on_frame() {
  if (!mesh_) return;
  if (baseHeight.empty()) baseHeight = mesh_->vertices;
  // A differing vertex count would make the loop below index out of range.
  if (baseHeight.size() != mesh_->vertices.size()) return;
  const float t = time().time;
  for (std::size_t i = 0; i < baseHeight.size(); ++i) mesh_->vertices[i] = Wave(baseHeight[i], t, scale, speed);
  mesh_->recalculate_normals();
  mesh_->changed();
  if (!HasMeshCollider) return;
  if (hm::BoxCollider* box = object().get<hm::BoxCollider>()) {
    box->center = mesh_->bounds().center();
    box->size = mesh_->bounds().size();
    // A static solid box stays where physics filed it until it joins again.
    if (!box->is_trigger && !box->moving && box->enabled()) {
      box->set_enabled(false);
      box->set_enabled(true);
    }
  }
}

}  // namespace game
