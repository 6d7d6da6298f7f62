#include "content/procedural/kits.hpp"

#include <algorithm>
#include <cmath>

#include "content/procedural/textures.hpp"

namespace content::procedural {
namespace {

using hm::Color;
using hm::Texture;

constexpr Color rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1};
}

// The flag colours the shirts are made of.
constexpr Color kWhite = rgb(248, 248, 248);
constexpr Color kBrazilYellow = rgb(254, 221, 0), kBrazilGreen = rgb(0, 151, 57), kBrazilBlue = rgb(1, 33, 105);
constexpr Color kTurkeyRed = rgb(227, 10, 23);
constexpr Color kMexicoGreen = rgb(0, 104, 71), kMexicoRed = rgb(206, 17, 38);
constexpr Color kRussiaBlue = rgb(0, 57, 166), kRussiaRed = rgb(213, 43, 30);
constexpr Color kIndonesiaRed = rgb(206, 17, 38);
constexpr Color kNormalBlue = rgb(40, 110, 220), kNormalNavy = rgb(20, 40, 100);

// A collar band along the top of a torso face, `depth` of its height.
bool collar(float v, float depth = 0.08f) { return v > 1 - depth; }
// A cuff band at the bottom of a sleeve.
bool cuff(float v, float depth = 0.18f) { return v < depth; }

bool in_disc(float u, float v, float cu, float cv, float r) { return (u - cu) * (u - cu) + (v - cv) * (v - cv) < r * r; }

// A five-pointed star of outer radius `r`, one point towards `angle` (radians, 0 = up).
bool in_star(float u, float v, float cu, float cv, float r, float angle) {
  const float dx = u - cu, dy = v - cv;
  const float pi = 3.14159265f, sector = 2 * pi / 5;
  float a = std::atan2(dx, dy) - angle;
  a = std::fmod(a + 4 * pi, sector) - sector / 2;
  const float t = std::fabs(a) / (sector / 2);
  const float inner = r * 0.382f;
  // The outline runs straight from the tip (t = 0) to the notch (t = 1).
  const float tip_x = 0, tip_y = r, notch_x = std::sin(sector / 2) * inner, notch_y = std::cos(sector / 2) * inner;
  const float px = tip_x + (notch_x - tip_x) * t, py = tip_y + (notch_y - tip_y) * t;
  return dx * dx + dy * dy <= px * px + py * py;
}

Color brazil(float u, float v) {
  if (collar(v)) return kBrazilGreen;
  if (u < 0.06f || u > 0.94f) return kBrazilGreen;  // side panels
  // A small blue disc with a white band over the heart, after the flag's globe.
  if (in_disc(u, v, 0.3f, 0.72f, 0.085f)) {
    const float band = (v - 0.72f) + (u - 0.3f) * 0.35f;
    return std::fabs(band) < 0.015f ? kWhite : kBrazilBlue;
  }
  return kBrazilYellow;
}

Color turkey(float u, float v) {
  if (collar(v)) return kWhite;
  // The crescent and star of the flag across the chest.
  const bool crescent = in_disc(u, v, 0.42f, 0.58f, 0.2f) && !in_disc(u, v, 0.47f, 0.58f, 0.16f);
  if (crescent || in_star(u, v, 0.66f, 0.58f, 0.085f, -1.5708f)) return kWhite;
  return kTurkeyRed;
}

Color mexico(float u, float v) {
  if (collar(v)) return kMexicoRed;
  // The green shirt with the flag's white and red as a band down the middle.
  if (std::fabs(u - 0.5f) < 0.06f) return kWhite;
  if (std::fabs(u - 0.5f) < 0.1f) return kMexicoRed;
  return kMexicoGreen;
}

Color russia(float, float v) {
  if (collar(v)) return kWhite;
  return v > 0.62f ? kWhite : (v > 0.36f ? kRussiaBlue : kRussiaRed);
}

Color indonesia(float, float v) {
  if (collar(v)) return kWhite;
  return v > 0.4f ? kIndonesiaRed : kWhite;  // red over white, the red a little larger
}

// The plain shirt: one blue with a darker collar.
Color normal(float, float v) { return collar(v) ? kNormalNavy : kNormalBlue; }

}  // namespace

Texture shirt_torso(Team team, int size) {
  switch (team) {
    case Team::Normal: return paint(size, size, normal);
    case Team::Brazil: return paint(size, size, brazil);
    case Team::Turkey: return paint(size, size, turkey);
    case Team::Mexico: return paint(size, size, mexico);
    case Team::Russia: return paint(size, size, russia);
    case Team::Indonesia: return paint(size, size, indonesia);
  }
  return Texture(size, size, kWhite);
}

Texture shirt_sleeve(Team team, Sleeve side, int size) {
  // Each sleeve: the body colour with a cuff, and for some a stripe just above it.
  struct Look {
    Color body, cuff, stripe;
  };
  Look look{kNormalBlue, kWhite, kNormalBlue};
  switch (team) {
    case Team::Normal: look = {kNormalBlue, kWhite, kNormalNavy}; break;
    case Team::Brazil: look = {kBrazilYellow, kBrazilGreen, kBrazilYellow}; break;
    case Team::Turkey: look = {kTurkeyRed, kWhite, kTurkeyRed}; break;
    case Team::Mexico:
      look = side == Sleeve::Right ? Look{kMexicoRed, kWhite, kMexicoRed} : Look{kMexicoGreen, kWhite, kMexicoGreen};
      break;
    case Team::Russia: look = {kWhite, kRussiaRed, kRussiaBlue}; break;
    case Team::Indonesia: look = {kIndonesiaRed, kWhite, kIndonesiaRed}; break;
  }
  return paint(size, size, [&](float, float v) {
    if (cuff(v)) return look.cuff;
    if (v < 0.3f) return look.stripe;
    return look.body;
  });
}

Texture camouflage(Color a, Color b, Color c, Color d, std::uint32_t seed, int size) {
  // Value noise in [0, 1] cut into four levels gives the hard-edged blotches of a field pattern.
  const Texture field = noise(size, 4, Color::black(), Color::white(), seed, 3);
  Texture t(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float n = field.pixel(x, y).r;
      t.set_pixel(x, y, n < 0.4f ? a : (n < 0.5f ? b : (n < 0.6f ? c : d)));
    }
  }
  return t;
}

Texture zigzag_kit(Color base, Color a, Color b, Color c, int size) {
  return paint(size, size, [&](float u, float v) {
    // Three bands across the chest: a zigzag, a row of blocks, a zigzag; the base colour between.
    const float teeth = 6;
    const float zig = std::fabs(std::fmod(u * teeth, 1.0f) - 0.5f) * 0.12f;
    if (std::fabs(v - 0.78f - zig) < 0.035f) return a;
    if (std::fabs(v - 0.5f) < 0.06f) return static_cast<int>(u * 8) % 2 == 0 ? b : c;
    if (std::fabs(v - 0.22f + zig) < 0.035f) return a;
    if (std::fabs(v - 0.62f) < 0.012f || std::fabs(v - 0.38f) < 0.012f) return c;
    return base;
  });
}

}  // namespace content::procedural
