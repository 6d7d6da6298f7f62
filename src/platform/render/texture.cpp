/*
 * Stores float colours as bytes in a flat pixel array, and passes named textures or their makers
 * on to the world's cache.
 */
#include "platform/render/texture.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace hm {
namespace {

// Clamps before scaling, so a colour above 1 saturates instead of wrapping round; 0.5 becomes
// 127.5 and rounds to 128.
std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// A negative side counts as zero: no pixels are allocated and the fill loops do not run.
Texture::Texture(int w, int h, Color fill) : width(w), height(h) {
  pixels.resize(static_cast<std::size_t>(std::max(0, w) * std::max(0, h)) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) set_pixel(x, y, fill);
  }
}

Color Texture::pixel(int x, int y) const {
  // Reading outside the picture gives transparent black; set_pixel ignores such writes.
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

void Texture::set_pixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // Four bytes a pixel, row after row: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 +
  // 1) * 4 = 36.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  pixels[i] = to_byte(c.r);
  pixels[i + 1] = to_byte(c.g);
  pixels[i + 2] = to_byte(c.b);
  pixels[i + 3] = to_byte(c.a);
}

TextureHandle TextureLibrary::add(std::string name, Texture texture) {
  return cache_.add(std::move(name), std::move(texture));
}

void TextureLibrary::add_generator(std::string name, std::function<Texture()> make) {
  cache_.add_maker(std::move(name), std::move(make));
}

TextureLibrary& textures(World& world) { return world.system<TextureLibrary>(); }

}  // namespace hm
