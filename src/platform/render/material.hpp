#pragma once
// What a surface looks like: a colour, an optional main texture (by library name) shifted by an
// offset and repeated by a scale, and a tint on top that effects change without touching the
// base colour (a blinking help path, a highlighted menu object).
#include <string>

#include "platform/core/math.hpp"

namespace hm {

struct Material {
  Color color = Color::white();
  std::string main_texture;  // empty: plain colour
  Vec2 texture_offset{0, 0};
  Vec2 texture_scale{1, 1};
  Color tint = Color::white();
  float specular = 0;   // 0 matte … 1 a sharp bright highlight (gems)
  float emission = 0;   // 0 lit by the scene … 1 shows its own colour regardless of light
  // Texture coordinates from the world position (one repeat per world unit times the scale)
  // instead of the mesh's: floors and walls of any size tile evenly.
  bool world_uv = false;

  // Colour times tint: what the renderer multiplies the texture with.
  Color final_color() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
  // Drawn after the opaque surfaces, blended, when its final alpha is below 1.
  bool transparent() const { return final_color().a < 0.999f; }
  bool operator==(const Material&) const = default;
};

}  // namespace hm
