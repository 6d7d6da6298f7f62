#pragma once
// Draws a mesh with its object's transform: submesh i with material slot i (the last slot
// serves any further submeshes). A renderer marked `is_static` promises that, while live, its
// object neither moves nor changes materials, so the renderer can keep it in a prepared batch;
// switching it on and off is fine.
#include <optional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace hm {

class MeshRenderer : public Component {
public:
  MeshHandle mesh;
  std::vector<Material> materials{Material{}};
  bool is_static = false;

  // The material in `slot`, growing the list with copies of the last one when needed.
  Material& material(std::size_t slot = 0);
  const Material& material_for_submesh(std::size_t submesh) const;

  // The mesh's bounds in the world (empty at the object's position without a mesh).
  Bounds world_bounds() const;
  // Whether any live camera saw it at the last end of frame.
  bool is_visible() const { return visible_; }

  void on_create() override;
  void on_enable() override;
  void on_disable() override;

private:
  friend class Visibility;
  Bounds compute_world_bounds() const;
  bool visible_ = false;
  mutable std::optional<Bounds> static_bounds_;
};

}  // namespace hm
