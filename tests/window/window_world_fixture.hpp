#pragma once
// A World drawn in a real 1280x720 window (Xvfb in CI), stepped as the game's frame loop steps
// it and tapped as a player taps: for in-process tests of panels and cards in the window. The
// fixture skips without a display; a derived SetUp calls this one first and returns when the
// test was skipped. With HM_KEEP_SCREENSHOTS=DIR the pictures are kept there, to look at.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/process_state.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/ui_tree.hpp"
#include "prefs/temp_dir.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "support/ui_rects.hpp"
#include "support/window_shot.hpp"
#include "window/world_fixture.hpp"

namespace hm::testing {

class WindowWorldTest : public WorldTest {
protected:
  static constexpr Vec2 kWindow{1280, 720};
  std::unique_ptr<FrontEnd> front;
  TempDir dir;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
    ASSERT_TRUE(hold_video_system()) << SDL_GetError();
    reset_process_state();
    front = open_window({.width = static_cast<int>(kWindow.x),
                         .height = static_cast<int>(kWindow.y),
                         .fullscreen = false,
                         .vsync = false,
                         .antialiasing = AntiAliasing::Off});
    ASSERT_NE(front, nullptr);
  }

  // Frames at 60 a second for `seconds`, the first with a player's tap at `tap`.
  void frames(float seconds, std::optional<Vec2> tap = {}) {
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      ASSERT_TRUE(front->begin_frame(world));
      if (tap) interface_input(world).tap(*tap);
      tap.reset();
      front->finish_input(world);
      world.step_frame(1.0f / 60);
      front->end_frame(world);
    }
  }

  Picture shot(const std::string& name) {
    const auto file = dir.path() / (name + ".png");
    EXPECT_TRUE(front->save_screenshot(file));
    return keep_and_load_shot(file, name);
  }

  // Where each interface item is on screen, by object name.
  std::map<std::string, Rect> layout() {
    return testing::ui_rects(world, kWindow);
  }

  // A player's tap at the centre of the button of that name, and `seconds` of frames after it.
  void tap_button(const std::string& name, float seconds = 0.1f) {
    auto r = layout();
    ASSERT_TRUE(r.count(name)) << name << " is not on screen";
    frames(seconds, r[name].center());
  }
};

}  // namespace hm::testing
#endif
