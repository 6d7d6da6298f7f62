// The window tells the game when the app goes away and comes back (its window minimised or
// losing the focus), once each way, and the scene controller hands that on to the ad network,
// whose cards stand still meanwhile. Under a display (Xvfb in CI).
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "flow/gui_controller.hpp"
#include "platform/core/process_state.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/services/ad_network_fake.hpp"
#include "support/fake_ads.hpp"
#include "support/held_video.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

class PauseRecorder : public Component {
public:
  std::vector<bool> heard;
  void on_app_pause(bool paused) override { heard.push_back(paused); }
};

class WindowAppPause : public testing::WorldTest {
protected:
  std::unique_ptr<FrontEnd> front;

  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(front->begin_frame(world));
      front->finish_input(world);
      world.step_frame(1.0f / 60.0f);
      front->end_frame(world);
    }
  }
  static void push_window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowAppPause, MinimisingOrHidingPausesTheAppOnceAndComingBackResumesIt) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  // The video system stays up for the whole test run, as in the other window tests: the GL
  // driver loaded and unloaded inside one test leaves allocations the leak check reports.
  ASSERT_TRUE(testing::hold_video_system()) << SDL_GetError();
  reset_process_state();
  front = open_window(WindowOptions{.width = 640, .height = 480, .fullscreen = false, .vsync = false, .antialiasing = AntiAliasing::Off});
  ASSERT_NE(front, nullptr);
  FakeAdBackend* ad = test::start_fake_ad_network(world);
  auto& recorder = world.create("Recorder").add<PauseRecorder>();
  world.create("GUIController").add<game::GUIController>();
  frames(2);
  recorder.heard.clear();
  ad->calls.clear();

  push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);  // still in view: not away
  frames(1);
  EXPECT_TRUE(recorder.heard.empty());
  push_window_event(SDL_WINDOWEVENT_HIDDEN);
  push_window_event(SDL_WINDOWEVENT_MINIMIZED);  // already away: nothing more to say
  frames(1);
  push_window_event(SDL_WINDOWEVENT_SHOWN);
  frames(1);
  push_window_event(SDL_WINDOWEVENT_MINIMIZED);
  frames(1);
  EXPECT_TRUE(ad_network(world).record().paused);
  push_window_event(SDL_WINDOWEVENT_RESTORED);
  frames(1);

  EXPECT_EQ(recorder.heard, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(ad->calls, (std::vector<std::string>{"pause true", "pause false", "pause true", "pause false"}));
  EXPECT_FALSE(ad_network(world).record().paused);
}

}  // namespace
}  // namespace hm
#endif
