#pragma once
// Material helpers shared by the scene builders.
#include "platform/render/material.hpp"

namespace content {

// A surface whose texture tiles by world position, `per_unit` repeats per world unit, so floors
// and walls of any size look the same.
inline hm::Material tiled_surface(const char* texture, hm::Color color, float per_unit) {
  hm::Material m;
  m.color = color;
  m.main_texture = texture;
  m.world_uv = true;
  m.texture_scale = {per_unit, per_unit};
  return m;
}

}  // namespace content
