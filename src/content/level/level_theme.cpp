/*
 * Fills one table with a look for each maze theme the first time a look is asked for, and from
 * then on hands out references into it. Each entry joins tinted surfaces and a sky from one of two
 * small helpers with light colours and a fog distance. Apart from that table, a component turns
 * the world's shared fog off while it is enabled and on again afterwards, using a copy it kept to
 * tell whether the fog is still the one it lifted.
 */
#include "content/level/level_theme.hpp"

#include <array>

#include "content/procedural/assets.hpp"
#include "content/procedural/materials.hpp"
#include "content/procedural/theme_textures.hpp"
#include "platform/core/world.hpp"

namespace content {
namespace {

// Fields not set here, the stars among them, keep the defaults of hm::Sky.
hm::Sky day_sky(hm::Color horizon, hm::Color zenith, hm::Color sun, float sun_size) {
  hm::Sky sky;
  sky.enabled = true;
  sky.horizon = horizon;
  sky.zenith = zenith;
  sky.sun = sun;
  sky.sun_size = sun_size;
  return sky;
}

// Built on day_sky: the horizon colour fills the sun's place and the sun's size is 0, then the
// stars are added.
hm::Sky night_sky(hm::Color horizon, hm::Color zenith) {
  hm::Sky sky = day_sky(horizon, zenith, horizon, 0);
  sky.stars = true;
  return sky;
}

// The braces fill LevelTheme by position: wall, grass, sidewalk, ground, sky, ambient, sun, fog
// end. Neighbours of one type, such as ambient and sun, can be swapped without a compile error, so
// a reordered or inserted field in the struct has to be followed in every case.
LevelTheme make(maze::Theme theme) {
  using namespace asset;
  switch (theme) {
    case maze::Theme::Hedge:
      // Grass and ground share a texture here; the darker tint (0.7 against 0.95 in green) and the
      // smaller last argument tell the outside from the maze floor.
      return {tiled_surface(kHedge, {0.55f, 0.85f, 0.5f, 1}, 0.5f), tiled_surface(kGrass, {0.75f, 0.95f, 0.6f, 1}, 0.25f),
              tiled_surface(kPaving, {0.9f, 0.88f, 0.82f, 1}, 0.5f), tiled_surface(kGrass, {0.5f, 0.7f, 0.4f, 1}, 0.1f),
              day_sky({0.78f, 0.88f, 0.97f, 1}, {0.22f, 0.48f, 0.88f, 1}, {1.0f, 0.98f, 0.9f, 1}, 0.035f),
              {0.45f, 0.5f, 0.55f, 1}, {1.0f, 0.96f, 0.88f, 1}, 160.0f};
    case maze::Theme::Desert:
      return {tiled_surface(kSandstone, {1.0f, 0.9f, 0.75f, 1}, 0.5f), tiled_surface(kSand, {1.0f, 0.92f, 0.75f, 1}, 0.25f),
              tiled_surface(kPaving, {0.95f, 0.85f, 0.7f, 1}, 0.5f), tiled_surface(kSand, {0.9f, 0.8f, 0.6f, 1}, 0.1f),
              day_sky({0.97f, 0.87f, 0.68f, 1}, {0.3f, 0.55f, 0.88f, 1}, {1.0f, 0.97f, 0.85f, 1}, 0.05f),
              {0.55f, 0.5f, 0.45f, 1}, {1.0f, 0.92f, 0.78f, 1}, 120.0f};
    // The nearest fog end of the themes, 60 against 160 for the hedges.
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
      // A lava cave: basalt split by glowing cracks over an ash floor, lava all round.
      return {tiled_surface(kCrackedRock, {1.0f, 0.9f, 0.85f, 1}, 0.35f), tiled_surface(kSand, {0.7f, 0.62f, 0.56f, 1}, 0.25f),
              tiled_surface(kPaving, {0.6f, 0.5f, 0.45f, 1}, 0.5f), tiled_surface(kLava, {1.0f, 0.6f, 0.3f, 1}, 0.1f),
              night_sky({0.42f, 0.18f, 0.1f, 1}, {0.04f, 0.03f, 0.08f, 1}), {0.45f, 0.3f, 0.28f, 1}, {1.0f, 0.75f, 0.55f, 1}, 90.0f};
    case maze::Theme::Ice:
      // Blue ice walls over bright snow, a pale winter sky with a low white sun, snow haze.
      return {tiled_surface(kIce, {0.85f, 0.95f, 1.0f, 1}, 0.25f), tiled_surface(kSnow, {0.82f, 0.86f, 0.92f, 1}, 0.25f),
              tiled_surface(kCobbles, {0.75f, 0.85f, 0.95f, 1}, 0.6f), tiled_surface(kSnow, {0.8f, 0.86f, 0.95f, 1}, 0.1f),
              day_sky({0.9f, 0.94f, 0.98f, 1}, {0.42f, 0.62f, 0.9f, 1}, {1.0f, 1.0f, 0.96f, 1}, 0.03f),
              {0.55f, 0.6f, 0.7f, 1}, {0.95f, 0.97f, 1.0f, 1}, 70.0f};
    case maze::Theme::Night:
      // Dark castle walls under the stars, lamp-warm cobbles, moonlit grass, blue moonlight.
      return {tiled_surface(kStoneBricks, {0.45f, 0.5f, 0.75f, 1}, 0.5f), tiled_surface(kGrass, {0.34f, 0.56f, 0.56f, 1}, 0.25f),
              tiled_surface(kCobbles, {1.0f, 0.85f, 0.6f, 1}, 0.6f), tiled_surface(kGrass, {0.2f, 0.3f, 0.32f, 1}, 0.1f),
              night_sky({0.16f, 0.2f, 0.38f, 1}, {0.01f, 0.02f, 0.08f, 1}), {0.32f, 0.35f, 0.52f, 1}, {0.6f, 0.66f, 0.9f, 1}, 75.0f};
    case maze::Theme::Crystal:
      // Violet crystal walls on pale silver-teal floors, a teal twilight fading into stars.
      return {tiled_surface(kCrystal, {1.0f, 0.95f, 1.0f, 1}, 0.4f), tiled_surface(kSnow, {0.55f, 0.82f, 0.8f, 1}, 0.25f),
              tiled_surface(kCobbles, {0.8f, 0.85f, 1.0f, 1}, 0.6f), tiled_surface(kCrystal, {0.4f, 0.35f, 0.5f, 1}, 0.1f),
              night_sky({0.35f, 0.7f, 0.75f, 1}, {0.1f, 0.06f, 0.28f, 1}), {0.5f, 0.42f, 0.6f, 1}, {0.85f, 0.8f, 1.0f, 1}, 100.0f};
  }
  // Reached for a value that matches no case. The Hedge case returns from inside the switch, so
  // this call goes one level deep and ends.
  return make(maze::Theme::Hedge);
}

}  // namespace

const LevelTheme& level_theme(maze::Theme theme) {
  static const auto themes = [] {
    std::array<LevelTheme, maze::kThemeCount> all;
    // The index is cast straight to the enum, so the themes have to be numbered from 0 without
    // gaps for each to get its own slot.
    for (int i = 0; i < maze::kThemeCount; ++i) all[static_cast<std::size_t>(i)] = make(static_cast<maze::Theme>(i));
    return all;
  }();
  // Throws std::out_of_range for a value past the table; a negative one becomes a huge index and
  // throws too.
  return themes.at(static_cast<std::size_t>(theme));
}

void MapViewLiftsFog::on_enable() {
  hm::Fog& fog = hm::render_settings(world()).fog;
  if (!fog.enabled) return;
  // Copied before the switch below, so on_disable can compare colour and end. With no fog to lift,
  // the early return leaves no copy and closing the map changes nothing.
  lifted_ = fog;
  fog.enabled = false;
}

void MapViewLiftsFog::on_disable() {
  hm::Fog& fog = hm::render_settings(world()).fog;
  // Only into the fog it lifted: a scene being left may already have put the settings back to
  // their defaults, and those stay as they are.
  if (lifted_ && !fog.enabled && fog.color == lifted_->color && fog.end == lifted_->end) fog.enabled = true;
  // Forgets the copy, so each opening of the map is matched with one closing.
  lifted_.reset();
}

}  // namespace content
