#pragma once
// Procedural textures: patterns made from a few parameters, deterministic for a given seed.
#include <cstdint>
#include <vector>

#include "platform/render/texture.hpp"

namespace content::procedural {

// A width × height texture whose pixel at (u, v) is `colour_at(u, v)`, with u and v from 0 to 1
// at the pixel centres.
template <class F>
hm::Texture paint(int width, int height, F&& colour_at) {
  hm::Texture t(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
      t.set_pixel(x, y, colour_at(u, v));
    }
  }
  return t;
}

// The side of the floor and wall textures. Walls tile one texture over two units, floors over
// four: 512 texels give a wall 256 texels a unit, as sharp as a 720p picture shows a wall the
// runner brushes past, and a floor 128. Each costs 1 MB as made plus 1.33 MB on the GPU with its
// mipmaps (in the process's own memory under a software renderer); a level uses three or four.
inline constexpr int kSurfaceSize = 512;

hm::Texture checker(int size, int cells, hm::Color a, hm::Color b);
// Bands of the colours in turn; vertical bands run up and down.
hm::Texture stripes(int size, int bands, const std::vector<hm::Color>& colors, bool vertical);
// Smooth value noise mixed between two colours; `scale` is the number of blobs across. Each
// octave doubles the detail; octaves finer than two texels are left out.
hm::Texture noise(int size, float scale, hm::Color low, hm::Color high, std::uint32_t seed, int octaves = 4);
hm::Texture vertical_gradient(int width, int height, hm::Color bottom, hm::Color top);
hm::Texture radial_gradient(int size, hm::Color center, hm::Color edge);
// Bricks or paving stones: `rows` courses, each brick offset by half in every other row, each a
// little lighter or darker than the next, with a grain of a few texels across its face.
hm::Texture bricks(int size, int rows, int per_row, hm::Color brick, hm::Color mortar, std::uint32_t seed);

// Shirt patterns in the manner of flags.
enum class ShirtPattern {
  TricolourVertical,    // three upright bands
  TricolourHorizontal,  // three level bands
  Cross,                // an offset cross on a field
  Hoops,                // many level stripes of two colours
  Diagonal,             // a sash from corner to corner
  Star,                 // a five-pointed star on a field
};
hm::Texture shirt(ShirtPattern pattern, hm::Color a, hm::Color b, hm::Color c, int size = 128);

// Interface shapes: a filled disc with a soft edge, and a rounded rectangle panel of that shape
// (stretched to a rectangle of about the same proportions its corners stay round).
hm::Texture disc(int size);
hm::Texture rounded_panel(int width, int height, float corner_pixels);

}  // namespace content::procedural
