// Every decoration of every theme in the real window (Xvfb in CI), in rows by kind (trees,
// rocks, lamps, flowers) and columns by theme, seen from the front and a little above: each
// shows as a shape of its own, and every lamp's head glows brighter than its post. Set
// HM_PROPS_DIR to keep the picture (props.png) for a look.
#ifdef HM_HAS_WINDOW
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/level/level_props.hpp"
#include "content/procedural/assets.hpp"
#include "content/procedural/prop_meshes.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "prefs/temp_dir.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

namespace maze = content::maze;

// Builds one scene holding a grid of decorations, draws it in a window and judges the saved
// picture. The scene builder names each object by its theme and kind numbers; the test finds it
// again by that name, projects its world bounds through the main camera and samples the picture at
// the pixels this gives. The kind list, the table of row heights and both inner loops share one
// index from 0 to 3, so a change to one needs the same change in the others.
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kColumn = 1.9f;
const Color kBackground{0.5f, 0.62f, 0.72f, 1};
const maze::Tile kKinds[] = {maze::Tile::Tree, maze::Tile::Rock, maze::Tile::Lamp, maze::Tile::Flowers};

// Rows from the top: trees, rocks, lamps, flowers, each standing clear of the row above.
Vec3 spot(int theme, int kind) {
  // Heights of the rows' feet, indexed like kKinds. A lamp stands on 1.0 with its head's middle
  // 2.785 higher, at 3.785, which leaves it below the rocks at 4.7.
  constexpr float kBase[] = {6.3f, 4.7f, 1.0f, 0.0f};
  // Subtracting 3.5 centres eight columns on x = 0: theme 0 stands at -6.65 and theme 7 at +6.65.
  return {(static_cast<float>(theme) - 3.5f) * kColumn, kBase[kind], 0};
}

void lineup(World& world) {
  content::register_procedural_assets(world);
  render_settings(world).ambient = {0.45f, 0.47f, 0.5f, 1};
  Object& sun = world.create("Sun");
  sun.transform.set_local_euler_angles({40, 20, 0});
  sun.add<DirectionalLight>();
  Object& cam = world.create("Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = {0, 4.5f + 2.43f, -13.8f};  // 14 back from (0, 4.5, 0), 10 degrees above it
  cam.transform.set_local_euler_angles({10, 0, 0});
  auto& view = cam.add<Camera>();
  // Without perspective the outer columns are seen at the same angle and scale as the middle ones,
  // so one set of thresholds fits them all.
  view.set_orthographic(true);
  view.orthographic_size = 4.9f;
  view.background = kBackground;
  for (int t = 0; t < maze::kThemeCount; ++t) {
    for (int k = 0; k < 4; ++k) {
      const content::PropLook look = content::prop_look(kKinds[k], static_cast<maze::Theme>(t));
      // The test looks objects up by this exact pattern, for example "Prop2_3" for the flowers of
      // theme 2.
      Object& o = world.create("Prop" + std::to_string(t) + "_" + std::to_string(k));
      o.transform.local_position = spot(t, k);
      auto& r = o.add<MeshRenderer>();
      r.mesh = meshes(world).get(look.mesh);
      r.materials = look.materials;
    }
  }
}

TEST(PropLineup, EveryPropShowsAndEveryLampHeadGlows) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  if (!testing::hold_video_system()) GTEST_SKIP() << "no video system";
  testing::TempDir temp;
  const std::filesystem::path dir = std::getenv("HM_PROPS_DIR") ? std::filesystem::path(std::getenv("HM_PROPS_DIR")) : temp.path();
  Preferences prefs{std::make_unique<MemoryStore>()};
  // Declared after the preferences it is built on, so it is destroyed before them.
  World world{prefs};
  std::unique_ptr<FrontEnd> front = open_window({.width = kWidth, .height = kHeight, .fullscreen = false, .vsync = false});
  ASSERT_NE(front, nullptr);
  world.scenes().add(1, "props", lineup);
  ASSERT_TRUE(world.load_scene_now(1));
  for (int f = 0; f < 3; ++f) {
    front->begin_frame(world);
    world.step_frame(1.0f / 60.0f);
    front->end_frame(world);
  }
  const auto file = dir / "props.png";
  ASSERT_TRUE(front->save_screenshot(file));
  const auto pic = testing::load_png(file);
  ASSERT_TRUE(pic) << stbi_failure_reason();

  const Camera* camera = main_camera(world);
  ASSERT_NE(camera, nullptr);
  // Taken from the loaded picture and not from the requested window size, so projected points land
  // on its real pixels.
  const Vec2 screen{static_cast<float>(pic->width), static_cast<float>(pic->height)};
  const Vec3 sky{kBackground.r, kBackground.g, kBackground.b};
  for (int t = 0; t < maze::kThemeCount; ++t) {
    const std::string theme(maze::theme_name(static_cast<maze::Theme>(t)));
    for (int k = 0; k < 4; ++k) {
      const Object* o = world.find("Prop" + std::to_string(t) + "_" + std::to_string(k));
      ASSERT_NE(o, nullptr);
      // The prop's bounds on the screen.
      const Bounds b = o->get<MeshRenderer>()->world_bounds();
      // Reversed extremes, so the first corner replaces all four values.
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (int c = 0; c < 8; ++c) {
        // Each bit of c picks min or max on one axis: c = 5 (binary 101) gives max x, min y, max
        // z.
        const Vec3 corner{c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z};
        const Vec3 p = camera->world_to_screen_point(corner, screen);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      const Rect box{x0, y0, x1 - x0, y1 - y0};
      // Counts the part of the box whose colour lies more than 0.1 from the background in RGB
      // distance.
      const float shown = pic->share(box, [&](Vec3 p) { return glm::length(p - sky) > 0.1f; });
      EXPECT_GT(shown, 0.15f) << theme << " " << maze::tile_char(kKinds[k]) << ": hardly anything of it shows";
      if (kKinds[k] == maze::Tile::Lamp) {
        // The head (its middle 2.785 up) against the post (1.3 up).
        const auto brightest = [&](float height) {
          const Vec3 p = camera->world_to_screen_point(o->transform.position() + Vec3{0, height, 0}, screen);
          // A mean over 5 by 5 pixels, so a single odd pixel decides nothing.
          Vec3 sum{0, 0, 0};
          for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) sum += pic->at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
          sum /= 25.0f;
          // The strongest channel counts, so a coloured glow passes too: (0.9, 0.6, 0.2) gives
          // 0.9.
          return std::max({sum.r, sum.g, sum.b});
        };
        EXPECT_GT(brightest(2.785f), 0.85f) << theme << ": the lamp's head does not glow";
        // A bright scene alone cannot pass this: a head at 0.9 needs a post below 0.5.
        EXPECT_GT(brightest(2.785f), brightest(1.3f) + 0.4f) << theme << ": the lamp's head is no brighter than its post";
      }
    }
  }
}

}  // namespace
}  // namespace hm
#endif
