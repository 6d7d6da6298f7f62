#pragma once
// Textures as the CPU keeps them: RGBA, 8 bits a channel, row 0 at the bottom (the same corner
// as texture coordinate (0, 0)). Content makes them in code and registers them by name; materials
// and interface images refer to them by that name.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/asset_cache.hpp"
#include "platform/core/math.hpp"
#include "platform/core/subsystem.hpp"

namespace hm {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width × height × 4
  bool repeat = true;   // wrap (tiling floors) or clamp (sprites)
  bool smooth = true;   // linear filtering with mipmaps, or nearest for crisp pixel patterns

  Texture() = default;
  Texture(int w, int h, Color fill = Color::white());
  Color pixel(int x, int y) const;
  void set_pixel(int x, int y, Color c);
};

using TextureHandle = std::shared_ptr<const Texture>;

// Textures by name. A texture can also be registered as a generator that runs on first use, so
// a run that never shows a texture never pays for making it.
class TextureLibrary : public Subsystem {
public:
  TextureHandle add(std::string name, Texture texture);
  void add_generator(std::string name, std::function<Texture()> make);
  // nullptr (one log line per name) if unknown.
  TextureHandle get(std::string_view name) const { return cache_.get(name); }
  bool has(std::string_view name) const { return cache_.has(name); }

private:
  mutable AssetCache<Texture> cache_{"texture", [](Texture& t, const std::string& name) { t.name = name; }};
};

TextureLibrary& textures(World& world);

}  // namespace hm
