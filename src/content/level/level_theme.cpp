#include "content/level/level_theme.hpp"

#include "content/procedural/assets.hpp"
#include "content/procedural/materials.hpp"

namespace content {
namespace {

hm::Sky day_sky(hm::Color horizon, hm::Color zenith, hm::Color sun, float sun_size) {
  hm::Sky sky;
  sky.enabled = true;
  sky.horizon = horizon;
  sky.zenith = zenith;
  sky.sun = sun;
  sky.sun_size = sun_size;
  return sky;
}

hm::Sky night_sky(hm::Color horizon, hm::Color zenith) {
  hm::Sky sky = day_sky(horizon, zenith, horizon, 0);
  sky.stars = true;
  return sky;
}

LevelTheme make(maze::Theme theme) {
  using namespace asset;
  switch (theme) {
    case maze::Theme::Hedge:
      return {tiled_surface(kHedge, {0.55f, 0.85f, 0.5f, 1}, 0.5f), tiled_surface(kGrass, {0.75f, 0.95f, 0.6f, 1}, 0.25f),
              tiled_surface(kPaving, {0.9f, 0.88f, 0.82f, 1}, 0.5f), tiled_surface(kGrass, {0.5f, 0.7f, 0.4f, 1}, 0.1f),
              day_sky({0.78f, 0.88f, 0.97f, 1}, {0.22f, 0.48f, 0.88f, 1}, {1.0f, 0.98f, 0.9f, 1}, 0.035f),
              {0.45f, 0.5f, 0.55f, 1}, {1.0f, 0.96f, 0.88f, 1}, 0.0f};
    case maze::Theme::Desert:
      return {tiled_surface(kSandstone, {1.0f, 0.9f, 0.75f, 1}, 0.5f), tiled_surface(kSand, {1.0f, 0.92f, 0.75f, 1}, 0.25f),
              tiled_surface(kPaving, {0.95f, 0.85f, 0.7f, 1}, 0.5f), tiled_surface(kSand, {0.9f, 0.8f, 0.6f, 1}, 0.1f),
              day_sky({0.97f, 0.87f, 0.68f, 1}, {0.3f, 0.55f, 0.88f, 1}, {1.0f, 0.97f, 0.85f, 1}, 0.05f),
              {0.55f, 0.5f, 0.45f, 1}, {1.0f, 0.92f, 0.78f, 1}, 120.0f};
    case maze::Theme::Rainy:
      return {tiled_surface(kWetStone, {0.7f, 0.75f, 0.85f, 1}, 0.5f), tiled_surface(kGrass, {0.5f, 0.7f, 0.55f, 1}, 0.25f),
              tiled_surface(kPaving, {0.85f, 0.82f, 0.76f, 1}, 0.5f), tiled_surface(kGrass, {0.35f, 0.5f, 0.4f, 1}, 0.1f),
              day_sky({0.6f, 0.64f, 0.7f, 1}, {0.3f, 0.34f, 0.42f, 1}, {0.82f, 0.85f, 0.9f, 1}, 0.06f),
              {0.4f, 0.42f, 0.48f, 1}, {0.75f, 0.8f, 0.9f, 1}, 60.0f};
    case maze::Theme::Circle:
      return {tiled_surface(kStoneBricks, {0.85f, 0.8f, 0.95f, 1}, 0.5f), tiled_surface(kGrass, {0.7f, 0.9f, 0.65f, 1}, 0.25f),
              tiled_surface(kPaving, {0.95f, 0.88f, 0.74f, 1}, 0.5f), tiled_surface(kGrass, {0.45f, 0.6f, 0.4f, 1}, 0.1f),
              day_sky({0.9f, 0.8f, 0.92f, 1}, {0.38f, 0.32f, 0.75f, 1}, {1.0f, 0.95f, 1.0f, 1}, 0.04f),
              {0.5f, 0.45f, 0.55f, 1}, {1.0f, 0.95f, 1.0f, 1}, 150.0f};
    case maze::Theme::Volcano:
      return {tiled_surface(kRock, {0.55f, 0.45f, 0.42f, 1}, 0.5f), tiled_surface(kSand, {0.7f, 0.62f, 0.56f, 1}, 0.25f),
              tiled_surface(kPaving, {0.6f, 0.5f, 0.45f, 1}, 0.5f), tiled_surface(kLava, {1.0f, 0.6f, 0.3f, 1}, 0.1f),
              night_sky({0.42f, 0.18f, 0.1f, 1}, {0.04f, 0.03f, 0.08f, 1}), {0.45f, 0.3f, 0.28f, 1}, {1.0f, 0.75f, 0.55f, 1}, 90.0f};
  }
  return make(maze::Theme::Hedge);
}

}  // namespace

const LevelTheme& level_theme(maze::Theme theme) {
  static const LevelTheme themes[] = {make(maze::Theme::Hedge), make(maze::Theme::Desert), make(maze::Theme::Rainy),
                                      make(maze::Theme::Circle), make(maze::Theme::Volcano)};
  return themes[static_cast<int>(theme)];
}

}  // namespace content
