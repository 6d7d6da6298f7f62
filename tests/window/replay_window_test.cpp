// The replay's controls in the real window (Xvfb in CI), as a watcher sees them over a replayed
// run of level 1: a dark bar along the bottom with the scrub bar filled in gold as far as the
// run has played, the current speed in gold, a strip along the top; every control on screen and
// clear of the others, at a wide 1280x720 window and a narrow phone-shaped one. The watcher's
// C key and a mouse drag then draw the picture from the free camera, high over the runner. With HM_KEEP_SCREENSHOTS=DIR the pictures are
// kept there, to look at.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/process_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"
#include "prefs/temp_dir.hpp"
#include "replay/controls_scene.hpp"
#include "replay/replay_camera.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "support/ui_rects.hpp"
#include "support/window_shot.hpp"

namespace hm {
namespace {

constexpr const char* kButtons[] = {"replay_pause", "replay_speed_half", "replay_speed_1", "replay_speed_2", "replay_speed_4",
                                    "replay_back_5", "replay_forward_5", "replay_scrub", "replay_camera", "replay_close"};

bool gold(Vec3 p) { return p.r > 0.85f && p.g > 0.65f && p.b < 0.4f; }
bool dark_bar(Vec3 p) { return p.r < 0.3f && p.g < 0.3f && p.b < 0.4f; }

class ReplayWindow : public ::testing::Test {
protected:
  testing::Watching w;
  std::unique_ptr<FrontEnd> front;
  testing::TempDir dir;
  Vec2 size{1280, 720};

  // A window of `want`, or of the same shape small enough for the display.
  void open(Vec2 want) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
    ASSERT_TRUE(testing::hold_video_system()) << SDL_GetError();
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.h > 0 && bounds.w > 0) {
      const float fit = std::min({1.0f, static_cast<float>(bounds.w) / want.x, static_cast<float>(bounds.h) / want.y});
      want = {std::floor(want.x * fit), std::floor(want.y * fit)};
    }
    size = want;
    front = open_window({.width = static_cast<int>(size.x),
                         .height = static_cast<int>(size.y),
                         .fullscreen = false,
                         .vsync = false,
                         .antialiasing = AntiAliasing::Off});
    ASSERT_NE(front, nullptr);
  }

  // Display frames as the game's loop runs them while a replay plays.
  void frames(int count, std::optional<Vec2> tap = {}) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(front->begin_frame(w.world));
      if (tap) interface_input(w.world).tap(*tap);
      tap.reset();
      front->finish_input(w.world);
      w.playback.play_frame(w.world, 1.0f / 60);
      front->end_frame(w.world);
    }
  }
  std::map<std::string, Rect> layout() {
    return testing::ui_rects(w.world, size);
  }
  testing::Picture shot(const std::string& name) {
    const auto file = dir.path() / (name + ".png");
    EXPECT_TRUE(front->save_screenshot(file));
    return testing::keep_and_load_shot(file, name);
  }
  void push(SDL_Event e) { SDL_PushEvent(&e); }
  void mouse(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<Sint32>(at.x);
      e.motion.y = static_cast<Sint32>(size.y - at.y);
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(at.x);
      e.button.y = static_cast<Sint32>(size.y - at.y);  // window points from the top
    }
    push(e);
  }
  void key(SDL_Keycode sym, SDL_Scancode scancode) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = sym;
      e.key.keysym.scancode = scancode;
      push(e);
      frames(1);
    }
  }

  // The bar, the buttons and the scrub bar's progress, two seconds into the eight-second run.
  void controls_look_finished(const std::string& name) {
    ASSERT_TRUE(w.start());
    frames(120);
    auto r = layout();
    for (const char* button : kButtons) {
      ASSERT_TRUE(r.count(button)) << button << " is not on screen";
      const Rect& b = r[button];
      EXPECT_GE(b.x, 0) << button;
      EXPECT_GE(b.y, 0) << button;
      EXPECT_LE(b.x + b.width, size.x + 0.5f) << button;
      EXPECT_LE(b.y + b.height, size.y + 0.5f) << button;
      EXPECT_GE(b.height, 0.05f * std::min(size.x, size.y)) << button << " is too small to hit";
      for (const char* other : kButtons) {
        if (other == button) continue;
        const Rect& o = r[other];
        const bool apart = b.x + b.width <= o.x || o.x + o.width <= b.x || b.y + b.height <= o.y || o.y + o.height <= b.y;
        EXPECT_TRUE(apart) << button << " overlaps " << other;
      }
    }
    const testing::Picture pic = shot(name);
    // The dark bar at the bottom, between the skips and the speeds, and the top strip.
    const Rect bar = r["ReplayBar"];
    EXPECT_GT(pic.share({r["replay_forward_5"].x + r["replay_forward_5"].width + 2, bar.y + 4, 4, bar.height * 0.3f}, dark_bar), 0.9f);
    const Rect title = r["ReplayTitlePlate"];
    EXPECT_GT(pic.share({title.x + 2, title.y + 4, 6, title.height - 8}, dark_bar), 0.9f);
    EXPECT_LT(title.x + title.width, r["replay_close"].x) << "the title runs into the close button";
    // The current speed in gold, the others not.
    EXPECT_GT(pic.share(r["replay_speed_1"], gold), 0.5f);
    EXPECT_LT(pic.share(r["replay_speed_4"], gold), 0.05f);
    // The scrub bar's track filled in gold over its first quarter, not beyond.
    const Rect track = r["ReplayScrubTrack"];
    const float y = track.y + track.height / 2 - 1;
    EXPECT_GT(pic.share({track.x + track.width * 0.04f, y, track.width * 0.12f, 2}, gold), 0.9f);
    EXPECT_LT(pic.share({track.x + track.width * 0.5f, y, track.width * 0.4f, 2}, gold), 0.02f);
    // Above the bar the maze shows, not an empty backdrop.
    EXPECT_LT(pic.share({size.x * 0.25f, bar.y + bar.height + 20, size.x * 0.5f, size.y * 0.3f}, dark_bar), 0.5f);
  }
};

TEST_F(ReplayWindow, ControlsLookFinishedInAWideWindow) {
  open({1280, 720});
  if (IsSkipped()) return;
  controls_look_finished("replay_1280x720");
}

TEST_F(ReplayWindow, ControlsFitANarrowWindow) {
  open({720, 1280});
  if (IsSkipped()) return;
  controls_look_finished("replay_720x1280");
}

TEST_F(ReplayWindow, FreeCameraDrawsThePictureFromHighOverTheRunner) {
  open({1280, 720});
  if (IsSkipped()) return;
  ASSERT_TRUE(w.start());
  frames(60);
  // The runner's blue shirt, seen from behind at the bottom of the picture by the run's camera.
  auto shirt = [](Vec3 p) { return p.b > 0.7f && p.r < 0.35f && p.g < 0.6f; };
  const Rect middle{size.x * 0.45f, size.y * 0.42f, size.x * 0.1f, size.y * 0.16f};
  const testing::Picture run = shot("replay_run_camera");
  EXPECT_LT(run.share(middle, shirt), 0.005f) << "the run's camera has the runner low in the picture";

  key(SDLK_c, SDL_SCANCODE_C);
  ASSERT_TRUE(replay::free_camera(w.world).on());
  w.playback.set_paused(true);
  // Drag downwards with the mouse: the free camera climbs until it looks almost straight down,
  // the point it orbits (the runner) in the middle of the picture.
  const Vec2 from{size.x / 2, size.y * 0.7f};
  mouse(SDL_MOUSEBUTTONDOWN, from);
  frames(1);
  for (int i = 1; i <= 12; ++i) {
    mouse(SDL_MOUSEMOTION, {from.x, from.y - 20.0f * static_cast<float>(i)});
    frames(1);
  }
  mouse(SDL_MOUSEBUTTONUP, {from.x, from.y - 240});
  frames(2);
  EXPECT_GT(replay::free_camera(w.world).pitch(), 70);
  const testing::Picture free = shot("replay_free_camera");
  EXPECT_GT(free.share(middle, shirt), 0.02f) << "seen from above, the runner's shirt is in the middle";
}

}  // namespace
}  // namespace hm
#endif
