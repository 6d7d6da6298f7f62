// The keyboard focus outline in the real window, under a display (Xvfb in CI): nothing before
// a key is used; after an arrow key an outline of the focus colour around the focused button,
// then around a 3D target's screen rectangle; gone again once the mouse is used.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <memory>

#include "platform/core/object.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "platform/sdl/ui_renderer.hpp"
#include "platform/ui/keyboard_target.hpp"
#include "platform/ui/screen_targets.hpp"
#include "platform/ui/widgets.hpp"
#include "prefs/temp_dir.hpp"
#include "support/held_video.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

// Drives a real window with synthetic SDL events and judges the outline from screenshots read back
// as pixels. Pushed events wait in SDL's queue, so frames() has to run between an input and the
// shot() that should show its effect. band_share() and picture_share() then reduce the Picture to
// a share of focus-coloured pixels, near one rectangle or overall. Rectangles count y from the
// bottom while the decoded rows start at the top, so at() flips y; it checks no bounds, and its
// callers stay inside the picture.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Vec3 at(int x, int y_from_bottom) const {
    const unsigned char* p = &rgb[static_cast<std::size_t>(((height - 1 - y_from_bottom) * width + x) * 3)];
    return Vec3{p[0], p[1], p[2]} / 255.0f;
  }
};

// Compares by distance in RGB with channels from 0 to 1, leaving alpha out: one channel off by
// 30/255 (0.118) still matches, 31/255 (0.122) does not.
bool focus_coloured(Vec3 p) {
  const Color c = UiRenderer::kFocusColour;
  return glm::length(p - Vec3{c.r, c.g, c.b}) < 0.12f;
}

// Share of focus-coloured pixels in the band between `r` grown by `from` and by `to` pixels.
float band_share(const Picture& pic, const Rect& r, float from, float to) {
  // For the rectangle {300, 410, 200, 80} with 4 and 8, the loops cover 216 x 96 pixels and the
  // inner 208 x 88 are skipped, which leaves a band of 2432.
  int hits = 0, all = 0;
  for (int y = static_cast<int>(r.y - to); y < static_cast<int>(r.y + r.height + to); ++y) {
    for (int x = static_cast<int>(r.x - to); x < static_cast<int>(r.x + r.width + to); ++x) {
      // Pixels off the picture count neither as hits nor in the total, so a band cut by the
      // window's edge is judged by its visible part.
      if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) continue;
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      const bool inside_inner = fx > r.x - from && fx < r.x + r.width + from && fy > r.y - from && fy < r.y + r.height + from;
      if (inside_inner) continue;
      hits += focus_coloured(pic.at(x, y)) ? 1 : 0;
      ++all;
    }
  }
  return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}

// At 1280 x 720 the test's limit of 0.0005 is about 460 pixels, far fewer than the 2432 of one
// button's band.
float picture_share(const Picture& pic) {
  int hits = 0;
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) hits += focus_coloured(pic.at(x, y)) ? 1 : 0;
  }
  return static_cast<float>(hits) / static_cast<float>(pic.width * pic.height);
}

class FocusHighlight : public testing::WorldTest {
protected:
  std::unique_ptr<FrontEnd> front;
  testing::TempDir dir;
  int shots = 0;

  Object& button(const char* name, Vec2 centre, Object& canvas) {
    Object& o = world.create(name, &canvas);
    auto& layout = o.add<RectLayout>();
    // The layout's offset runs from the middle of the 1280 x 720 window: a centre of (400, 450)
    // becomes (-240, 90).
    layout.offset = centre - Vec2{640, 360};
    layout.size = {200, 80};
    o.add<Image>().color = {0.15f, 0.25f, 0.6f, 1};
    o.add<Button>();
    return o;
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      // ASSERT leaves only this helper, not the test that called it; the failure is still
      // recorded.
      ASSERT_TRUE(front->begin_frame(world));
      front->finish_input(world);
      world.step_frame(1.0f / 60.0f);
      front->end_frame(world);
    }
  }
  void push_key(SDL_Scancode key) {
    // Press and release are queued together, so the key is not left held for later frames. Only
    // the scancode is filled in; the key symbol and the repeat flag stay zero.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.scancode = key;
      SDL_PushEvent(&e);
    }
  }
  Picture shot() {
    const auto file = dir / ("focus" + std::to_string(shots++) + ".png");
    Picture pic;
    if (!front->save_screenshot(file)) {
      // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
      // an empty picture goes back.
      ADD_FAILURE() << "no screenshot";
      return pic;
    }
    int channels = 0;
    // The final 3 makes stb deliver RGB whatever the file holds, which at() relies on for its step
    // of three bytes per pixel.
    unsigned char* data = stbi_load(file.string().c_str(), &pic.width, &pic.height, &channels, 3);
    if (!data) {
      ADD_FAILURE() << "not a PNG: " << stbi_failure_reason();
      return pic;
    }
    pic.rgb.assign(data, data + static_cast<std::size_t>(pic.width * pic.height * 3));
    stbi_image_free(data);
    return pic;
  }
};

TEST_F(FocusHighlight, AnOutlineFollowsTheKeyboardFocusAndGoesWithTheMouse) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  ASSERT_TRUE(hm::testing::hold_video_system()) << SDL_GetError();
  front = open_window(WindowOptions{.width = 1280, .height = 720, .fullscreen = false, .vsync = false, .antialiasing = AntiAliasing::Off});
  ASSERT_NE(front, nullptr);
  Object& cam = world.create("Camera_Menu");
  cam.tag = "MainCamera";
  cam.add<Camera>().background = {0.2f, 0.2f, 0.2f, 1};
  Object& target = world.create("L1");
  target.transform.set_position({0, -1.5f, 6});
  target.add<BoxCollider>().size = {1, 1, 1};
  target.add<KeyboardTarget>();
  Object& canvas = world.create("Canvas");
  canvas.add<Canvas>();
  Object& left = button("Left", {400, 450}, canvas);
  Object& right = button("Right", {880, 450}, canvas);
  world.settle();
  // Centre minus half the size: (400, 450) - (100, 40) gives (300, 410).
  const Rect left_rect{300, 410, 200, 80}, right_rect{780, 410, 200, 80};

  frames(3);
  EXPECT_LT(picture_share(shot()), 0.0005f) << "no outline before a key is used";

  push_key(SDL_SCANCODE_RIGHT);  // the first key shows the focus where it starts: Left (top left)
  frames(2);
  Picture pic = shot();
  EXPECT_GT(band_share(pic, left_rect, 4, 8), 0.9f) << "no outline around the button the focus starts on";
  push_key(SDL_SCANCODE_RIGHT);  // and the next moves it
  frames(2);
  pic = shot();
  EXPECT_GT(band_share(pic, right_rect, 4, 8), 0.9f) << "no outline around the focused button";
  EXPECT_LT(band_share(pic, left_rect, 4, 8), 0.01f) << "an outline around a button without the focus";

  push_key(SDL_SCANCODE_DOWN);  // down to the 3D target below
  frames(2);
  std::string why;
  ASSERT_TRUE(screen_point_of(world, target, why)) << why;
  const auto target_rect = screen_rect_of(world, target);
  ASSERT_TRUE(target_rect);
  pic = shot();
  // The band looked at here lies 4 pixels further out than the one used for the buttons.
  EXPECT_GT(band_share(pic, *target_rect, 8, 12), 0.9f) << "no outline around the focused 3D target";
  EXPECT_LT(band_share(pic, right_rect, 4, 8), 0.01f);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  // SDL counts mouse y from the top, so this is near the top left corner, clear of both buttons,
  // whose left edges are at x = 300 and 780.
  e.button.x = 100;
  e.button.y = 100;
  SDL_PushEvent(&e);
  frames(2);
  EXPECT_LT(picture_share(shot()), 0.0005f) << "the outline stays after the mouse was used";
  (void)left;
  (void)right;
}

}  // namespace
}  // namespace hm
#endif
