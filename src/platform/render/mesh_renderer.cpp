/*
 * Supplies a renderer's materials and world bounds, and tells the Visibility system when it is
 * created, enabled or disabled. Static renderers cache their bounds between enables.
 */
#include "platform/render/mesh_renderer.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/visibility.hpp"

namespace hm {

Material& MeshRenderer::material(std::size_t slot) {
  // The loop below copies the last entry, so there must be one. Growing may reallocate the list,
  // which invalidates references returned earlier.
  if (materials.empty()) materials.emplace_back();
  while (materials.size() <= slot) materials.push_back(materials.back());
  return materials[slot];
}

const Material& MeshRenderer::material_for_submesh(std::size_t submesh) const {
  static const Material kDefault{};
  if (materials.empty()) return kDefault;
  // With two materials, submesh 5 uses slot 1.
  return materials[std::min(submesh, materials.size() - 1)];
}

Bounds MeshRenderer::world_bounds() const {
  // A static renderer does not move while live, so its bounds are worked out once per enable.
  if (is_static && static_bounds_) return *static_bounds_;
  const Bounds bounds = compute_world_bounds();
  if (is_static) static_bounds_ = bounds;
  return bounds;
}

Bounds MeshRenderer::compute_world_bounds() const {
  const Mat4 m = transform().world_matrix();
  if (!mesh) {
    const Vec3 p = Vec3(m[3]);
    return {p, p};
  }
  return mesh->bounds().transformed(m);
}

void MeshRenderer::on_create() { world().system<Visibility>().register_renderer(*this); }
void MeshRenderer::on_enable() {
  // The object may have moved while disabled, so the cached box is dropped and recomputed on the
  // next request.
  static_bounds_.reset();
  world().system<Visibility>().renderers_changed();
}
void MeshRenderer::on_disable() { world().system<Visibility>().renderers_changed(); }

}  // namespace hm
