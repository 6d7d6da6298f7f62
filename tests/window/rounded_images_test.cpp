// Rounded and soft-edged interface images in the real window, under a display (Xvfb in CI): a
// plate's corners are cut round at the radius asked for whatever its size, its straight edges
// are not; a feathered disc fades out towards its rim.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/object.hpp"
#include "platform/render/camera.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "platform/ui/widgets.hpp"
#include "prefs/temp_dir.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

class RoundedImages : public testing::WorldTest {
protected:
  // A white image with its bottom left corner at `at`, on a canvas of the reference size, so
  // reference pixels are screen pixels.
  Image& image(Object& canvas, Vec2 at, Vec2 size) {
    Object& o = world.create("Image", &canvas);
    auto& layout = o.add<RectLayout>();
    layout.anchor_min = layout.anchor_max = layout.pivot = {0, 0};
    layout.offset = at;
    layout.size = size;
    return o.add<Image>();
  }
};

float grey(const testing::Picture& pic, int x, int y) {
  const Vec3 p = pic.at(x, y);
  return (p.r + p.g + p.b) / 3;
}

TEST_F(RoundedImages, CornersAreCutRoundAndFeathersFadeOut) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  ASSERT_TRUE(hm::testing::hold_video_system()) << SDL_GetError();
  auto front = open_window({.width = 1280, .height = 720, .fullscreen = false, .vsync = false, .antialiasing = AntiAliasing::Off});
  ASSERT_NE(front, nullptr);
  Object& cam = world.create("Camera");
  cam.tag = "MainCamera";
  cam.add<Camera>().background = {0, 0, 0, 1};
  Object& canvas = world.create("Canvas");
  canvas.add<Canvas>();
  image(canvas, {100, 100}, {400, 200}).corner_radius = 40;  // wide
  image(canvas, {600, 100}, {120, 500}).corner_radius = 40;  // tall: the same corners
  image(canvas, {800, 100}, {200, 200});                     // square corners
  Image& halo = image(canvas, {1040, 100}, {200, 200});
  halo.corner_radius = 100;  // a disc
  halo.feather = 60;
  world.settle();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(front->begin_frame(world));
    front->finish_input(world);
    world.step_frame(1.0f / 60.0f);
    front->end_frame(world);
  }
  hm::testing::TempDir dir;
  ASSERT_TRUE(front->save_screenshot(dir / "rounded.png"));
  const auto pic = testing::load_png(dir / "rounded.png");
  ASSERT_TRUE(pic);

  struct Plate {
    const char* name;
    int x, y, w, h;
  };
  for (const Plate& p : {Plate{"wide", 100, 100, 400, 200}, Plate{"tall", 600, 100, 120, 500}}) {
    SCOPED_TRACE(p.name);
    // Each corner pixel shows the black behind; a point 40 px in from both edges, the corner's
    // centre, and the middle of each edge show the plate.
    for (const auto& [cx, cy, dx, dy] : {std::tuple{p.x, p.y, 1, 1}, std::tuple{p.x + p.w - 1, p.y, -1, 1},
                                         std::tuple{p.x, p.y + p.h - 1, 1, -1}, std::tuple{p.x + p.w - 1, p.y + p.h - 1, -1, -1}}) {
      EXPECT_LT(grey(*pic, cx + dx * 4, cy + dy * 4), 0.1f) << "corner at " << cx << ", " << cy << " is not cut";
      EXPECT_GT(grey(*pic, cx + dx * 40, cy + dy * 40), 0.9f);
      // On the arc 45° round the corner, just inside it and just outside.
      const float in = 40 - 40 * 0.7071f;
      EXPECT_GT(grey(*pic, cx + dx * static_cast<int>(in + 3), cy + dy * static_cast<int>(in + 3)), 0.9f);
      EXPECT_LT(grey(*pic, cx + dx * static_cast<int>(in - 3), cy + dy * static_cast<int>(in - 3)), 0.1f);
    }
    EXPECT_GT(grey(*pic, p.x + p.w / 2, p.y + 1), 0.9f) << "the bottom edge is straight to its end";
    EXPECT_GT(grey(*pic, p.x + 1, p.y + p.h / 2), 0.9f) << "the left edge is straight to its end";
  }
  EXPECT_GT(grey(*pic, 801, 101), 0.9f) << "an image without a radius keeps its square corners";

  // The halo: full in the middle, fading through its outer 60 px, nothing past its rim.
  const int cx = 1140, cy = 200;
  EXPECT_GT(grey(*pic, cx, cy), 0.9f);
  const float midway = grey(*pic, cx + 70, cy);
  EXPECT_GT(midway, 0.2f);
  EXPECT_LT(midway, 0.8f);
  EXPECT_GT(grey(*pic, cx + 50, cy), grey(*pic, cx + 80, cy)) << "it fades outwards";
  EXPECT_LT(grey(*pic, cx + 75, cy + 75), 0.05f) << "round, not square";
}

}  // namespace
}  // namespace hm
#endif
