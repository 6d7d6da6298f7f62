#include "content/procedural/ui_textures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace content::procedural {
namespace {

using hm::Color;
using hm::Vec2;

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

}  // namespace

float star_distance(Vec2 p, Vec2 centre, float outer) {
  // The ten corners, tips and notches in turn; a regular star's notches lie at
  // cos 72° / cos 36° of the tips' radius, so each point's two edges run straight on into the
  // opposite edges of the neighbouring points.
  const float pi = std::numbers::pi_v<float>;
  const float inner = outer * std::cos(2 * pi / 5) / std::cos(pi / 5);
  std::array<Vec2, 10> corner;
  for (int i = 0; i < 10; ++i) {
    const float angle = pi * static_cast<float>(i) / 5;  // 0: straight up
    const float r = i % 2 == 0 ? outer : inner;
    corner[static_cast<std::size_t>(i)] = {centre.x + std::sin(angle) * r, centre.y + std::cos(angle) * r};
  }
  // Distance to the nearest edge, negative where an upward ray crosses the outline an odd
  // number of times.
  float nearest = 1e30f;
  bool inside = false;
  for (std::size_t i = 0, j = corner.size() - 1; i < corner.size(); j = i++) {
    const Vec2 a = corner[j], b = corner[i];
    const Vec2 edge{b.x - a.x, b.y - a.y}, to{p.x - a.x, p.y - a.y};
    const float t = std::clamp(dot(to, edge) / dot(edge, edge), 0.0f, 1.0f);
    const Vec2 off{to.x - edge.x * t, to.y - edge.y * t};
    nearest = std::min(nearest, dot(off, off));
    if ((a.x > p.x) != (b.x > p.x)) {
      const float y = a.y + (p.x - a.x) / (b.x - a.x) * (b.y - a.y);
      if (y > p.y) inside = !inside;
    }
  }
  const float d = std::sqrt(nearest);
  return inside ? -d : d;
}

hm::Texture star_rating(int earned, int height) {
  const Color gold_top{1.0f, 0.9f, 0.45f, 1}, gold_bottom{1.0f, 0.7f, 0.1f, 1}, gold_rim{0.62f, 0.36f, 0.02f, 1};
  const Color empty_fill{0.1f, 0.12f, 0.2f, 0.55f}, empty_rim{0.78f, 0.8f, 0.88f, 0.95f};
  const int cell = std::max(8, height);
  hm::Texture t(cell * 3, cell, Color{1, 1, 1, 0});
  const auto size = static_cast<float>(cell);
  // Points reach 0.49 of the square; the centre sits a little low so the star's own extent,
  // from the top point down to the two feet, is centred in it.
  const float outer = 0.49f * size;
  const float pi = std::numbers::pi_v<float>;
  const float drop = outer * (1 - std::cos(pi / 5)) / 2;
  const float rim = std::max(1.5f, size * 0.045f);
  for (int star = 0; star < 3; ++star) {
    const bool gold = star < earned;
    const Color fill_low = gold ? gold_bottom : empty_fill, fill_high = gold ? gold_top : empty_fill;
    const Color edge = gold ? gold_rim : empty_rim;
    const Vec2 centre{size * (static_cast<float>(star) + 0.5f), size * 0.5f - drop};
    for (int y = 0; y < cell; ++y) {
      for (int x = cell * star; x < cell * (star + 1); ++x) {
        const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const float d = star_distance(p, centre, outer);
        const float shape = std::clamp(0.5f - d, 0.0f, 1.0f);         // coverage of the whole star
        const float body = std::clamp(0.5f - (d + rim), 0.0f, 1.0f);  // coverage inside the rim
        const float up = std::clamp((p.y - (centre.y - outer)) / (2 * outer), 0.0f, 1.0f);
        // The rim colour out to the edge, the fill inside it; clear pixels keep the rim's colour
        // so that filtering does not draw a pale fringe.
        Color c = mix(edge, mix(fill_low, fill_high, up), body);
        c.a *= shape;
        t.set_pixel(x, y, c);
      }
    }
  }
  t.repeat = false;
  return t;
}

}  // namespace content::procedural
