/*
 * Builds tiling patterns, gradients, shirt designs and interface shapes by handing `paint` a
 * function from (u, v) to a colour. Because u and v are taken at pixel centres, they stay strictly
 * between 0 and 1. Noise is layered: a hash gives each lattice point a value, value noise blends
 * the four points around a position, and the noise texture sums octaves of that; the bricks use
 * the hash and the value noise directly. No state is kept between calls, so equal arguments give
 * equal textures.
 */
#include "content/procedural/textures.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content::procedural {
namespace {

using hm::Color;
using hm::Texture;

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float frac(float v) { return v - std::floor(v); }

// A hash of lattice points: the same seed gives the same texture on every machine.
float lattice(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Only the low 16 bits are used, so the result runs from 0 to 1 with both ends possible.
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Value noise that tiles every `period` lattice cells.
float value_noise(float x, float y, int period, std::uint32_t seed) {
  // Floor rather than a plain cast, which rounds towards zero: -0.25 must fall in cell -1 with a
  // fraction of 0.75.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int ix, int iy) {
    const int p = std::max(1, period);
    // A negative number's remainder is negative in C++, hence the second step: with p = 8, -1
    // becomes 7. Wrapping before hashing makes the last cell blend into the first, so the pattern
    // tiles.
    return lattice(((ix % p) + p) % p, ((iy % p) + p) % p, seed);
  };
  // Eases the fractions so that the slope is zero at every lattice point; a straight blend would
  // show the cell borders as creases.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

bool inside_star(float u, float v, float cx, float cy, float outer) {
  // A point is in a five-pointed star when it is inside the pentagon core or one of the points:
  // compare the radius with the star's outline at that angle.
  const float dx = u - cx, dy = v - cy;
  const float r = std::sqrt(dx * dx + dy * dy);
  const float pi = std::numbers::pi_v<float>;
  float angle = std::atan2(dx, dy);  // 0 pointing up
  const float sector = 2 * pi / 5;
  angle = std::fmod(angle + 2 * pi, sector) - sector / 2;
  const float inner = outer * 0.382f;
  // Outline between the tip (angle 0, radius outer) and the notch (angle ±sector/2, inner).
  const float t = std::fabs(angle) / (sector / 2);
  const hm::Vec2 tip{0, outer}, notch{std::sin(sector / 2) * inner, std::cos(sector / 2) * inner};
  const float px = tip.x + (notch.x - tip.x) * t, py = tip.y + (notch.y - tip.y) * t;
  return r <= std::sqrt(px * px + py * py);
}

}  // namespace

Texture checker(int size, int cells, Color a, Color b) {
  return paint(size, size, [&](float u, float v) {
    // With 8 cells, u = 0.3 gives 2.4 and so column 2. An odd count puts squares of the same
    // colour on opposite edges, which shows as a double square when the texture repeats.
    const int cx = static_cast<int>(u * static_cast<float>(cells)), cy = static_cast<int>(v * static_cast<float>(cells));
    return (cx + cy) % 2 == 0 ? a : b;
  });
}

Texture stripes(int size, int bands, const std::vector<Color>& colors, bool vertical) {
  return paint(size, size, [&](float u, float v) {
    if (colors.empty()) return Color::white();
    const float along = vertical ? u : v;
    const auto band = static_cast<std::size_t>(along * static_cast<float>(bands));
    // The colours start again after the last one: 6 bands of 4 colours end on the second, so a
    // regular repeat wants `bands` to be a multiple of the list's length.
    return colors[band % colors.size()];
  });
}

Texture noise(int size, float scale, Color low, Color high, std::uint32_t seed, int octaves) {
  return paint(size, size, [&](float u, float v) {
    float sum = 0, weight = 0, amplitude = 1, frequency = scale;
    for (int o = 0; o < octaves && frequency <= static_cast<float>(size) / 2; ++o) {
      // Each octave needs a whole number of cells across the texture or its edges would not meet:
      // a scale of 2.4 is drawn as 2 cells, and the next octave, 4.8, as 5.
      const int period = std::max(1, static_cast<int>(std::lround(frequency)));
      sum += amplitude * value_noise(u * static_cast<float>(period), v * static_cast<float>(period), period,
                                     seed + static_cast<std::uint32_t>(o) * 101u);
      weight += amplitude;
      amplitude *= 0.5f;
      frequency *= 2;
    }
    // Dividing by the total weight (1.875 for four octaves) keeps the mix between 0 and 1. If no
    // octave ran, the texture is plain `low`.
    return mix(low, high, weight > 0 ? sum / weight : 0);
  });
}

Texture vertical_gradient(int width, int height, Color bottom, Color top) {
  return paint(width, height, [&](float, float v) { return mix(bottom, top, v); });
}

Texture radial_gradient(int size, Color center, Color edge) {
  return paint(size, size, [&](float u, float v) {
    // Reaches 1 at the middle of each side; the corners would come to about 1.41, so they are held
    // at `edge`.
    const float d = std::min(1.0f, std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2);
    return mix(center, edge, d);
  });
}

Texture bricks(int size, int rows, int per_row, Color brick, Color mortar, std::uint32_t seed) {
  return paint(size, size, [&](float u, float v) {
    const float row_f = v * static_cast<float>(rows);
    const int row = static_cast<int>(row_f);
    const float shift = static_cast<float>(row % 2) * 0.5f;
    const float col_f = u * static_cast<float>(per_row) + shift;
    // In a shifted row the column can reach per_row: with 4 bricks, u = 0.95 gives 4.3 and so
    // column 4. The shade below takes it modulo per_row, so this half brick matches the half at
    // the left edge.
    const int col = static_cast<int>(std::floor(col_f));
    const float fx = frac(col_f), fy = frac(row_f);
    const float gap_x = 0.06f, gap_y = 0.1f;
    if (fx < gap_x || fy < gap_y) return mortar;
    // Each brick a little lighter or darker than the next, and grainy up close: cells of four
    // texels, so a finer texture has a finer grain (the mipmaps average it away in the distance).
    const int grain_cells = std::max(1, size / 4);
    const float grain = value_noise(u * static_cast<float>(grain_cells), v * static_cast<float>(grain_cells), grain_cells, seed + 7);
    // The two factors together range from 0.765 to 1.265, which is why the channels are capped at
    // 1.
    const float shade = (0.85f + 0.3f * lattice(col % per_row, row, seed)) * (0.9f + 0.2f * grain);
    return Color{std::min(1.0f, brick.r * shade), std::min(1.0f, brick.g * shade), std::min(1.0f, brick.b * shade), brick.a};
  });
}

Texture shirt(ShirtPattern pattern, Color a, Color b, Color c, int size) {
  switch (pattern) {
    case ShirtPattern::TricolourVertical:
      return paint(size, size, [&](float u, float) { return u < 1.0f / 3 ? a : (u < 2.0f / 3 ? b : c); });
    case ShirtPattern::TricolourHorizontal:
      return paint(size, size, [&](float, float v) { return v > 2.0f / 3 ? a : (v > 1.0f / 3 ? b : c); });
    case ShirtPattern::Cross:
      return paint(size, size, [&](float u, float v) {
        const bool outer = std::fabs(u - 0.38f) < 0.11f || std::fabs(v - 0.5f) < 0.11f;
        const bool inner = std::fabs(u - 0.38f) < 0.05f || std::fabs(v - 0.5f) < 0.05f;
        // The inner arms lie within the outer ones, so the inner test has to come first or `c`
        // would never show.
        return inner ? c : (outer ? b : a);
      });
    case ShirtPattern::Hoops:
      return paint(size, size, [&](float, float v) { return static_cast<int>(v * 8) % 2 == 0 ? a : b; });
    case ShirtPattern::Diagonal:
      return paint(size, size, [&](float u, float v) {
        const float d = std::fabs(u - v);
        return d < 0.08f ? c : (d < 0.16f ? b : a);
      });
    case ShirtPattern::Star:
      return paint(size, size, [&](float u, float v) { return inside_star(u, v, 0.5f, 0.5f, 0.32f) ? b : a; });
  }
  return Texture(size, size, a);
}

Texture disc(int size) {
  Texture t = paint(size, size, [&](float u, float v) {
    const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
    // One pixel, in units where the radius is 1: the radius is size / 2 pixels. Alpha falls to 0
    // over that last pixel.
    const float edge = 2.0f / static_cast<float>(size);
    return Color{1, 1, 1, std::clamp((1 - d) / edge, 0.0f, 1.0f)};
  });
  t.repeat = false;
  return t;
}

Texture rounded_panel(int width, int height, float corner_pixels) {
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  Texture t = paint(width, height, [&](float u, float v) {
    // Signed distance to the rounded rectangle, in pixels.
    const float px = std::fabs(u - 0.5f) * w, py = std::fabs(v - 0.5f) * h;
    // How far the pixel lies beyond the core rectangle left when the corner radius is taken off
    // each side. Along a straight side only one of qx and qy is above 0; in a corner both are,
    // which makes the outline round.
    const float qx = std::max(px - (w * 0.5f - corner_pixels), 0.0f);
    const float qy = std::max(py - (h * 0.5f - corner_pixels), 0.0f);
    const float d = std::sqrt(qx * qx + qy * qy) - corner_pixels;
    return Color{1, 1, 1, std::clamp(0.5f - d, 0.0f, 1.0f)};
  });
  t.repeat = false;
  return t;
}

}  // namespace content::procedural
