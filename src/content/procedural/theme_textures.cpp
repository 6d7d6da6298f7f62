/*
 * Makes faceted and cracked surfaces on top of the general texture painters, and registers named
 * generators for them with the texture library. The cracked rock is one noise texture with a
 * second one laid over it as a mask, while the facets come from a nearest-point search run for
 * every pixel. Seeds, sizes and colours are fixed at registration, so a name gives the same
 * picture each time it is generated.
 */
#include "content/procedural/theme_textures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/procedural/textures.hpp"

namespace content {
namespace procedural {
namespace {

hm::Color mix(hm::Color a, hm::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::uint32_t hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Takes 24 bits, which a float holds exactly, so the result can be 0 but never reaches 1.
float unit(std::uint32_t h) { return static_cast<float>(h & 0xffffffU) / static_cast<float>(0x1000000U); }

}  // namespace

hm::Texture cracked_rock(int size, hm::Color rock_low, hm::Color rock_high, hm::Color glow, std::uint32_t seed, float cracks) {
  constexpr float kCrack = 0.018f;  // half the crack's width, in the field's values
  hm::Texture t = noise(size, 10, rock_low, rock_high, seed);
  // The crack field: a grey noise whose 0.5 contour is the crack line; it tiles like the rock.
  const hm::Texture field = noise(size, cracks, {0, 0, 0, 1}, {1, 1, 1, 1}, seed * 7 + 3, 2);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The field is grey, so its red channel alone gives the value.
      const float d = std::abs(field.pixel(x, y).r - 0.5f);
      if (d < kCrack) {
        const float core = 1.0f - d / kCrack;  // 1 on the line, 0 at its edge
        // The factor 1.8 widens the fully glowing middle: at d = 0.009 core is 0.5 and the mix
        // 0.9, and from about d = 0.008 inwards it is pure glow.
        t.set_pixel(x, y, mix(t.pixel(x, y), glow, std::min(1.0f, core * 1.8f)));
      }
    }
  }
  return t;
}

hm::Texture facets(int size, int cells, hm::Color low, hm::Color high, hm::Color edge, std::uint32_t seed) {
  // One seed point per lattice cell (jittered), so the pattern tiles when wrapped.
  const auto point = [&](int i, int j) {
    const int wi = (i % cells + cells) % cells, wj = (j % cells + cells) % cells;
    const std::uint32_t h = hash(seed * 92821U + static_cast<std::uint32_t>(wj * cells + wi));
    // The hash uses the wrapped cell but the position keeps the unwrapped one. With 4 cells, cell
    // -1 borrows the jitter of cell 3 yet lies just left of cell 0, where a pixel at the edge
    // needs it.
    return hm::Vec2{static_cast<float>(i) + 0.15f + 0.7f * unit(h), static_cast<float>(j) + 0.15f + 0.7f * unit(hash(h))};
  };
  return paint(size, size, [&](float u, float v) {
    const hm::Vec2 p{u * static_cast<float>(cells), v * static_cast<float>(cells)};
    const int ci = static_cast<int>(std::floor(p.x)), cj = static_cast<int>(std::floor(p.y));
    float best = 1e9f, second = 1e9f;
    std::uint32_t best_id = 0;
    for (int dj = -1; dj <= 1; ++dj) {
      for (int di = -1; di <= 1; ++di) {
        const hm::Vec2 q = point(ci + di, cj + dj);
        const float d = glm::length(p - q);
        if (d < best) {
          // The old nearest distance must move to second place before it is overwritten, since the
          // border width below depends on both.
          second = best;
          best = d;
          // The wrapped number gives a facet that crosses the texture's edge one shade on both
          // sides.
          const int wi = ((ci + di) % cells + cells) % cells, wj = ((cj + dj) % cells + cells) % cells;
          best_id = static_cast<std::uint32_t>(wj * cells + wi);
        } else if (d < second) {
          second = d;
        }
      }
    }
    const float shade = unit(hash(best_id * 31U + seed));
    const hm::Color face = mix(low, high, shade * (0.6f + 0.4f * std::min(1.0f, best)));
    const float border = second - best;  // 0 on the edge between two facets
    // Distances are in cells: a border value of 0.03 is half edge colour and half face, and from
    // 0.06 on only the face shows.
    return border < 0.06f ? mix(edge, face, border / 0.06f) : face;
  });
}

}  // namespace procedural

namespace {
constexpr hm::Color rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1};
}
}  // namespace

void register_theme_textures(hm::TextureLibrary& lib) {
  namespace p = procedural;
  lib.add_generator(asset::kIce, [] { return p::facets(256, 4, rgb(60, 118, 175), rgb(118, 178, 222), rgb(220, 242, 255), 5); });
  lib.add_generator(asset::kSnow, [] { return p::noise(256, 8, rgb(222, 230, 240), rgb(252, 253, 255), 89, 3); });
  lib.add_generator(asset::kCrystal, [] { return p::facets(256, 5, rgb(88, 44, 140), rgb(165, 95, 220), rgb(240, 200, 255), 17); });
  lib.add_generator(asset::kCrackedRock, [] {
    return p::cracked_rock(256, rgb(30, 24, 24), rgb(70, 56, 52), rgb(255, 140, 30), 97, 3);
  });
  lib.add_generator(asset::kCobbles, [] { return p::facets(256, 8, rgb(120, 114, 104), rgb(170, 160, 140), rgb(50, 46, 44), 29); });
}

}  // namespace content
