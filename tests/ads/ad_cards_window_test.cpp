// The desktop ad network's cards in the real window, under a display (Xvfb in CI): the banner
// strip, the interstitial with its close button, the rewarded card with its countdown and the
// moving bar in its replay area (given no level run to play), each with its yellow "Ad" badge, over a game scene's colour.
// Where to look comes from the layout of the same widgets. With HM_KEEP_SCREENSHOTS=DIR the
// three pictures are kept there, to look at.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/desktop/desktop_ad_network.hpp"
#include "platform/render/camera.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"
#include "prefs/temp_dir.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "support/ui_rects.hpp"
#include "support/window_shot.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

// Channels run from 0 to 1. The blue limits keep these tests apart: yellow needs blue under 0.4,
// white over 0.8, dark under 0.15, so no pixel counts for two of them, and a blended edge pixel
// may count for none.
bool yellow(Vec3 p) { return p.r > 0.8f && p.g > 0.65f && p.b < 0.4f; }
bool white(Vec3 p) { return p.r > 0.8f && p.g > 0.8f && p.b > 0.8f; }
bool dark(Vec3 p) { return p.r < 0.12f && p.g < 0.12f && p.b < 0.15f; }
// The game's green behind the ads.
bool green(Vec3 p) { return p.g > 0.4f && p.r < 0.3f && p.b < 0.3f; }

class AdCardsWindow : public testing::WorldTest {
protected:
  std::unique_ptr<FrontEnd> front;
  testing::TempDir dir;

  // A skip or a failed assertion here keeps the test body from running, so the body can use the
  // window without checking it again.
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
    ASSERT_TRUE(testing::hold_video_system()) << SDL_GetError();
    front = open_window({.width = 1280, .height = 720, .fullscreen = false, .vsync = false, .antialiasing = AntiAliasing::Off});
    ASSERT_NE(front, nullptr);
    Object& cam = world.create("Camera");
    cam.tag = "MainCamera";
    // This colour passes the green test (0.55 > 0.4, red and blue under 0.3), so the share of
    // green in a picture tells how much of the scene the ads leave uncovered.
    cam.add<Camera>().background = {0.1f, 0.55f, 0.15f, 1};
  }

  // Time is simulated: each pass advances the world by 1/60 s however long it really takes, so
  // frames(5) is about 300 steps. A failed begin_frame ends only this helper; the test goes on
  // after it.
  void frames(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      ASSERT_TRUE(front->begin_frame(world));
      front->finish_input(world);
      world.step_frame(1.0f / 60);
      front->end_frame(world);
    }
  }

  testing::Picture shot(const std::string& name) {
    const auto file = dir / (name + ".png");
    EXPECT_TRUE(front->save_screenshot(file));
    return testing::keep_and_load_shot(file, name);
  }

  std::map<std::string, Rect> layout() {
    // The size must equal the window's in SetUp, or the rectangles would not match the
    // screenshot's pixels.
    return testing::ui_rects(world, {1280, 720});
  }
};

TEST_F(AdCardsWindow, TheBannerTheInterstitialAndTheRewardedCardAreDrawnAndLabelled) {
  AdNetwork& ads = ad_network(world);
  ads.set_backend(make_desktop_ad_network(world, {}));
  for (AdUnit unit : {AdUnit::RewardedVideo, AdUnit::Banner, AdUnit::Interstitial}) ads.init("85460dcd", unit);
  ads.load_banner(BannerSize::Standard, BannerPosition::Top);
  ads.load_interstitial();
  frames(1);

  {
    SCOPED_TRACE("banner");
    const auto pic = shot("ad_banner");
    auto r = layout();
    // Looking up a missing name with [] would quietly add an empty rectangle, so presence is
    // asserted first.
    ASSERT_TRUE(r.count("ad_banner"));
    // y counts upwards from the bottom edge, so above 600 means within the top 120 of the 720
    // pixels.
    EXPECT_GT(r["ad_banner"].y, 600) << "a strip along the top";
    EXPECT_GT(pic.share(r["AdBadge"], yellow), 0.5f) << "the yellow Ad badge";
    EXPECT_GT(pic.share(r["AdBadgeText"], dark), 0.03f) << "\"Ad\" written on it";
    EXPECT_GT(pic.share(r["AdBannerTitle"], white), 0.05f) << "the promoted level's name";
    EXPECT_GT(pic.share({0, 0, 1280, 500}, green), 0.9f) << "the game below stays in view";
  }

  ads.show_interstitial();
  frames(3.3f);
  {
    SCOPED_TRACE("interstitial");
    const auto pic = shot("ad_interstitial");
    auto r = layout();
    // One percent of 1280x720 allows about 9,200 green pixels.
    EXPECT_LT(pic.share({0, 0, 1280, 720}, green), 0.01f) << "the card covers the whole screen";
    EXPECT_GT(pic.share(r["AdBadge"], yellow), 0.5f);
    EXPECT_GT(pic.share(r["AdTitle"], white), 0.05f);
    ASSERT_TRUE(r.count("ad_close")) << "the close button shows after 3 s";
    EXPECT_GT(pic.share(r["ad_close"], white), 0.5f);
  }
  // Both full-screen cards use the names AdBadge, AdTitle and ad_close, so this one is closed,
  // with a few frames to go, before the rewarded card is shown and measured.
  world.find("ad_close")->get<Button>()->press();
  frames(0.2f);

  ads.show_rewarded("Rewarded_ContinueLevel");
  frames(5);
  {
    SCOPED_TRACE("rewarded");
    const auto pic = shot("ad_rewarded");
    auto r = layout();
    EXPECT_LT(pic.share({0, 0, 1280, 720}, green), 0.01f);
    EXPECT_GT(pic.share(r["AdBadge"], yellow), 0.5f);
    EXPECT_GT(pic.share(r["AdCountdown"], yellow), 0.03f) << "the countdown";
    ASSERT_TRUE(r.count("AdProgressFill"));
    // The card runs 15 s and 5 s have passed, so the fill is near 0.333 of the bar; the 0.03
    // tolerance is worth 0.45 s.
    EXPECT_NEAR(r["AdProgressFill"].width / r["AdProgress"].width, 5.0f / 15, 0.03f) << "a third of the way";
    EXPECT_GT(pic.share(r["AdProgressFill"], yellow), 0.6f);
    EXPECT_GT(pic.share(r["ad_close"], white), 0.5f) << "the close button is there from the start";
    // Blue must lie between 0.15 and 0.26, so plain black does not pass as the replay area's dark
    // blue.
    const auto replay_colour = [](Vec3 p) { return p.r < 0.15f && p.g < 0.17f && p.b > 0.15f && p.b < 0.26f; };
    EXPECT_GT(pic.share(r["AdReplay"], replay_colour), 0.5f) << "the replay area";
    EXPECT_GT(pic.share(r["AdTitle"], white), 0.05f);
  }
}

}  // namespace
}  // namespace hm
#endif
