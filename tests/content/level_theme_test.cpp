// Every maze theme's look: a sky that is more than one colour, skies that tell the themes apart,
// fog that fades into the sky's horizon, and floors that stand out from the walls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/level/level_theme.hpp"
#include "content/maze/level_targets.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/texture.hpp"
#include "window/world_fixture.hpp"

namespace {

namespace maze = content::maze;

const std::vector<maze::Theme> kThemes = [] {
  std::vector<maze::Theme> all;
  for (int i = 0; i < maze::kThemeCount; ++i) all.push_back(static_cast<maze::Theme>(i));
  return all;
}();

float distance(hm::Color a, hm::Color b) {
  return glm::length(hm::Vec3{a.r - b.r, a.g - b.g, a.b - b.b});
}

// What a surface shows before light: its colour times the mean of its texture.
hm::Color surface_colour(hm::World& world, const hm::Material& m) {
  hm::Color c = m.final_color();
  if (m.main_texture.empty()) return c;
  const hm::TextureHandle t = hm::textures(world).get(m.main_texture);
  if (!t || t->width <= 0 || t->height <= 0) return c;
  hm::Vec3 sum{0, 0, 0};
  for (int y = 0; y < t->height; ++y) {
    for (int x = 0; x < t->width; ++x) {
      const hm::Color p = t->pixel(x, y);
      sum += hm::Vec3{p.r, p.g, p.b};
    }
  }
  sum /= static_cast<float>(t->width * t->height);
  return {c.r * sum.x, c.g * sum.y, c.b * sum.z, c.a};
}

class LevelThemeLook : public ::testing::TestWithParam<maze::Theme> {};

TEST_P(LevelThemeLook, HasAGradientSkyWithASunOrStars) {
  const hm::Sky& sky = content::level_theme(GetParam()).sky;
  EXPECT_TRUE(sky.enabled);
  EXPECT_GT(distance(sky.horizon, sky.zenith), 0.15f) << "the sky is one flat colour";
  EXPECT_TRUE(sky.stars || sky.sun_size > 0) << "neither a sun disc nor stars";
}

// Distance fog on every theme, thick enough to show yet never so close that the corridor ahead
// (the walls are 4 high, a corridor a few units wide) drowns in it.
TEST_P(LevelThemeLook, HasDistanceFog) {
  const content::LevelTheme& look = content::level_theme(GetParam());
  EXPECT_GE(look.fog_end, 50.0f);
  EXPECT_LE(look.fog_end, 200.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryTheme, LevelThemeLook, ::testing::ValuesIn(kThemes),
                         [](const auto& param_info) { return std::string(maze::theme_name(param_info.param)); });

TEST(LevelThemeSkies, EveryThemeHasItsOwnSky) {
  for (std::size_t i = 0; i < kThemes.size(); ++i) {
    for (std::size_t j = i + 1; j < kThemes.size(); ++j) {
      const hm::Sky& a = content::level_theme(kThemes[i]).sky;
      const hm::Sky& b = content::level_theme(kThemes[j]).sky;
      EXPECT_GT(distance(a.horizon, b.horizon) + distance(a.zenith, b.zenith), 0.1f)
          << maze::theme_name(kThemes[i]) << " and " << maze::theme_name(kThemes[j]) << " share a sky";
    }
  }
}

class LevelThemeSurfaces : public hm::testing::WorldTest {};

// The eight levels look like eight places: each has a theme of its own, and any two differ in
// their walls, their floors or their light by more than a tint.
TEST_F(LevelThemeSurfaces, EveryLevelHasAPaletteOfItsOwn) {
  content::register_procedural_assets(world);
  struct Palette {
    hm::Color wall, grass, sidewalk, ambient, sun;
  };
  std::vector<Palette> palettes;
  for (const auto& t : maze::kLevelTargets) {
    const content::LevelTheme& look = content::level_theme(t.theme);
    palettes.push_back({surface_colour(world, look.wall), surface_colour(world, look.grass),
                        surface_colour(world, look.sidewalk), look.ambient, look.sun});
  }
  for (std::size_t i = 0; i < palettes.size(); ++i) {
    for (std::size_t j = i + 1; j < palettes.size(); ++j) {
      EXPECT_NE(maze::kLevelTargets[i].theme, maze::kLevelTargets[j].theme)
          << "levels " << i + 1 << " and " << j + 1 << " share a theme";
      const Palette& a = palettes[i];
      const Palette& b = palettes[j];
      const float apart = distance(a.wall, b.wall) + distance(a.grass, b.grass) + distance(a.sidewalk, b.sidewalk) +
                          distance(a.ambient, b.ambient) + distance(a.sun, b.sun);
      EXPECT_GT(apart, 0.25f) << "levels " << i + 1 << " and " << j + 1 << " look alike";
    }
  }
}

TEST_F(LevelThemeSurfaces, EveryFloorStandsOutFromItsWalls) {
  content::register_procedural_assets(world);
  for (maze::Theme theme : kThemes) {
    const content::LevelTheme& look = content::level_theme(theme);
    const hm::Color wall = surface_colour(world, look.wall);
    const struct {
      const char* name;
      const hm::Material& material;
    } floors[] = {{"grass", look.grass}, {"sidewalk", look.sidewalk}};
    for (const auto& floor : floors) {
      EXPECT_FALSE(floor.material.main_texture == look.wall.main_texture && floor.material.color == look.wall.color)
          << maze::theme_name(theme) << ": the " << floor.name << " is the wall's material";
      EXPECT_GT(distance(surface_colour(world, floor.material), wall), 0.12f)
          << maze::theme_name(theme) << ": the " << floor.name << " looks like the walls";
    }
  }
}

// Loading a level puts its theme's sky in the scene, with fog and the camera's background in
// the horizon colour (so the far maze fades into the sky, and a frame without the sky still
// matches); the menu after it has a sky of its own.
TEST_F(LevelThemeSurfaces, EveryLevelAndTheMenuShowASkyMatchedByFogAndBackground) {
  content::register_procedural_assets(world);
  content::register_scenes(world.scenes());
  std::vector<int> scenes;
  for (int level = content::kFirstLevelIndex; level <= content::kLastLevelIndex; ++level) scenes.push_back(level);
  scenes.push_back(content::kMenuIndex);
  for (int index : scenes) {
    ASSERT_TRUE(world.load_scene_now(index)) << "scene " << index;
    world.settle();
    const hm::RenderSettings& settings = hm::render_settings(world);
    EXPECT_TRUE(settings.sky.enabled) << "scene " << index << " has no sky";
    EXPECT_GT(distance(settings.sky.horizon, settings.sky.zenith), 0.15f) << "scene " << index;
    if (settings.fog.enabled) {
      EXPECT_LT(distance(settings.fog.color, settings.sky.horizon), 0.01f) << "scene " << index << ": fog is not the horizon";
    }
    const hm::Camera* camera = hm::main_camera(world);
    ASSERT_NE(camera, nullptr) << "scene " << index;
    EXPECT_LT(distance(camera->background, settings.sky.horizon), 0.01f) << "scene " << index;
  }
}

// The map looks down from high above the maze: while it is open the theme's fog is lifted (the
// rainy level's would hide all of it), and it returns when the map closes. Leaving the level
// with the map open takes no fog into the next scene.
TEST_F(LevelThemeSurfaces, TheOpenMapLiftsTheFogUntilItCloses) {
  content::register_procedural_assets(world);
  content::register_scenes(world.scenes());
  ASSERT_TRUE(world.load_scene_now(3));  // the rainy level, the thickest fog
  world.settle();
  ASSERT_TRUE(hm::render_settings(world).fog.enabled);
  hm::Object* map = world.find_any("MapRig");
  ASSERT_NE(map, nullptr);
  map->set_active(true);
  world.settle();
  EXPECT_FALSE(hm::render_settings(world).fog.enabled) << "the map is drowned in fog";
  map->set_active(false);
  world.settle();
  EXPECT_TRUE(hm::render_settings(world).fog.enabled) << "the fog did not come back";
  map->set_active(true);
  world.settle();
  world.scenes().add(90, "bare", [](hm::World& w) { w.create("Camera").add<hm::Camera>(); });
  ASSERT_TRUE(world.load_scene_now(90));
  EXPECT_FALSE(hm::render_settings(world).fog.enabled) << "the level's fog came back in the next scene";
}

// A scene that sets no sky of its own after one that did shows the camera's plain background,
// not the sky left over from before.
TEST_F(LevelThemeSurfaces, ASceneWithoutASkyDoesNotKeepTheLastOne) {
  content::register_procedural_assets(world);
  content::register_scenes(world.scenes());
  world.scenes().add(90, "bare", [](hm::World& w) { w.create("Camera").add<hm::Camera>(); });
  ASSERT_TRUE(world.load_scene_now(content::kLastLevelIndex));
  ASSERT_TRUE(hm::render_settings(world).sky.enabled);
  ASSERT_TRUE(world.load_scene_now(90));
  EXPECT_FALSE(hm::render_settings(world).sky.enabled);
  EXPECT_FALSE(hm::render_settings(world).fog.enabled);
}

}  // namespace
