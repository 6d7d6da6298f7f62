// The map view in the real window (Xvfb in CI), driven by SDL events as a desktop player makes
// them: a mouse click on the map button, the wheel, +/− (main keys and keypad), an arrow, two
// fingers of a touch screen; then the close button, after which the arrow steers the runner's
// joystick again. The picture shows the runner's disc where the map camera sees the runner.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "control/touch_camera.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/object.hpp"
#include "platform/headless/touch_targets.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "prefs/temp_dir.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class MapViewWindow : public testing::WorldTest {
protected:
  std::unique_ptr<FrontEnd> front;
  testing::TempDir dir;

  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(front->begin_frame(world));
      front->finish_input(world);
      world.step_frame(1.0f / 60.0f);
      front->end_frame(world);
    }
  }
  void click(const char* button) {
    std::string why;
    const auto centre = button_centre(world, button, why);
    ASSERT_TRUE(centre) << why;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(centre->x);
      e.button.y = static_cast<Sint32>(kHeight - centre->y);  // window points from the top
      SDL_PushEvent(&e);
      frames(1);
    }
    frames(2);
  }
  void key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
  }
  // A key held for `count` frames, then let go.
  void hold(SDL_Keycode sym, SDL_Scancode scancode, int count) {
    key(SDL_KEYDOWN, sym, scancode);
    frames(count);
    key(SDL_KEYUP, sym, scancode);
    frames(1);
  }
  void wheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
};

TEST_F(MapViewWindow, PansAndZoomsWithTheDesktopsDevicesAndGivesTheArrowsBackWhenClosed) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  ASSERT_TRUE(testing::hold_video_system()) << SDL_GetError();
  front = open_window({.width = kWidth, .height = kHeight, .fullscreen = false, .vsync = false, .antialiasing = AntiAliasing::Off});
  ASSERT_NE(front, nullptr);
  content::register_procedural_assets(world);
  content::register_scenes(world.scenes());
  game::choose_joystick_controls(world.prefs());
  ASSERT_TRUE(world.load_scene_now(2));
  frames(3);
  Object* rig = world.find_any("MapRig");
  ASSERT_NE(rig, nullptr);
  Camera* view = world.find_any("MapCamera")->get<Camera>();
  const auto limits = game::map_limits(2);
  ASSERT_TRUE(limits);
  Input& in = input(world);

  click("ButtonMap");
  ASSERT_TRUE(rig->active_in_hierarchy()) << "the click did not open the map";
  EXPECT_FLOAT_EQ(view->orthographic_size, limits->ortoStartValue);

  // The runner's disc, where the map camera sees the runner.
  const auto shot = dir / "map.png";
  ASSERT_TRUE(front->save_screenshot(shot));
  const auto pic = testing::load_png(shot);
  ASSERT_TRUE(pic);
  const Vec3 runner = view->world_to_screen_point(world.find("Player")->transform.position(), {kWidth, kHeight});
  const Rect around{runner.x - 4, runner.y - 4, 8, 8};
  EXPECT_GT(pic->share(around, [](Vec3 p) { return p.r > 0.8f && p.g > 0.6f && p.b < 0.45f; }), 0.8f)
      << "no bright disc over the runner at (" << runner.x << ", " << runner.y << ")";

  wheel(3);  // up: zoom in
  frames(16);
  const float wheeled = view->orthographic_size;
  EXPECT_LT(wheeled, limits->ortoStartValue - 8);
  hold(SDLK_MINUS, SDL_SCANCODE_MINUS, 12);
  EXPECT_GT(view->orthographic_size, wheeled) << "minus zooms out";
  const float minus = view->orthographic_size;
  hold(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 12);
  EXPECT_LT(view->orthographic_size, minus) << "keypad plus zooms in";

  const Vec3 before = rig->transform.position();
  key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  frames(10);
  EXPECT_GT(rig->transform.position().x, before.x) << "right shows more of the right";
  EXPECT_EQ(in.joystick("Movement"), (Vec2{0, 0})) << "the arrow steered the runner under the map";
  key(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  frames(2);

  // Two fingers of a touch screen spread: a pinch that zooms in.
  const float touched = view->orthographic_size;
  finger(SDL_FINGERDOWN, 11, 0.40f, 0.5f);
  finger(SDL_FINGERDOWN, 12, 0.55f, 0.5f);
  frames(1);
  for (int i = 1; i <= 4; ++i) {
    finger(SDL_FINGERMOTION, 12, 0.55f + 0.05f * static_cast<float>(i), 0.5f);
    frames(1);
  }
  finger(SDL_FINGERUP, 11, 0.40f, 0.5f);
  finger(SDL_FINGERUP, 12, 0.75f, 0.5f);
  frames(2);
  EXPECT_LT(view->orthographic_size, touched - 1);

  click("ButtonMap_Off");
  ASSERT_FALSE(rig->active_in_hierarchy()) << "the close button did not take its click";
  key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  frames(3);
  EXPECT_GT(in.joystick("Movement").x, 0.5f) << "the arrow does not steer again after the map closed";
  key(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  frames(1);
}

}  // namespace
}  // namespace hm
#endif
