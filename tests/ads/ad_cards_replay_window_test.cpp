// The rewarded card playing a level run in the real window, under a display (Xvfb in CI), at the
// window size of the tests and at a small one: the maze of the committed run drawn whole with
// its walls, floor and exit, the runner as a yellow disc on the floor, the run's title and clock
// readable. Where to look comes from the layout of the same widgets. With HM_KEEP_SCREENSHOTS=DIR
// the pictures are kept there, to look at.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/replay/ad_replay.hpp"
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
#include "support/window_shot.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

struct WindowSize {
  int width, height;
};

void PrintTo(const WindowSize& s, std::ostream* out) { *out << s.width << "x" << s.height; }

std::string size_name(const ::testing::TestParamInfo<WindowSize>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

bool yellow(Vec3 p) { return p.r > 0.8f && p.g > 0.65f && p.b < 0.4f; }
bool white(Vec3 p) { return p.r > 0.8f && p.g > 0.8f && p.b > 0.8f; }
bool floor_dark(Vec3 p) { return p.r < 0.25f && p.g < 0.25f && p.b < 0.28f; }
bool gold(Vec3 p) { return p.r > 0.85f && p.g > 0.6f && p.g < 0.9f && p.b < 0.35f; }

class AdReplayWindow : public testing::WorldTest, public ::testing::WithParamInterface<WindowSize> {
protected:
  std::unique_ptr<FrontEnd> front;
  testing::TempDir dir;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
    ASSERT_TRUE(testing::hold_video_system()) << SDL_GetError();
    front = open_window({.width = GetParam().width, .height = GetParam().height, .fullscreen = false, .vsync = false,
                         .antialiasing = AntiAliasing::Off});
    ASSERT_NE(front, nullptr);
    Object& cam = world.create("Camera");
    cam.tag = "MainCamera";
    cam.add<Camera>().background = {0.1f, 0.55f, 0.15f, 1};
  }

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
    std::map<std::string, Rect> rects;
    const Vec2 screen{static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    for (const UiItem& item : collect_ui(world, screen)) rects.try_emplace(item.object->name, item.pixels);
    return rects;
  }
};

// Each committed run in turn (at the small size the first only): shown a third of the way in.
TEST_P(AdReplayWindow, TheRewardedCardPlaysTheRunOverItsMaze) {
  auto clips = content::replay::card_replays();
  ASSERT_EQ(clips.size(), std::size(content::replay::kCardLevels)) << "the committed runs load";
  const bool small = GetParam().width < 1280;
  if (small) clips.resize(1);
  std::vector<Color> walls;  // the corner texel of each picture is a wall
  std::vector<std::string> titles;
  for (const AdReplayClip& c : clips) {
    walls.push_back(c.picture.pixel(0, 0));
    titles.push_back(c.title);
  }
  AdNetwork& ads = ad_network(world);
  ads.set_backend(make_desktop_ad_network(world, {}, std::move(clips)));
  ads.init("85460dcd", AdUnit::RewardedVideo);
  frames(1);
  for (std::size_t k = 0; k < walls.size(); ++k) {
    SCOPED_TRACE(titles[k]);
    ads.show_rewarded("Rewarded_ContinueLevel");
    frames(6);
    const auto pic = shot("ad_rewarded_replay_" + std::to_string(k + 1) + "_" + std::to_string(GetParam().width) + "x" +
                          std::to_string(GetParam().height));
    auto r = layout();
    ASSERT_TRUE(r.count("AdReplayMaze"));
    const Rect maze = r["AdReplayMaze"], stage = r["AdReplayStage"], area = r["AdReplay"];
    EXPECT_GE(maze.x, area.x - 1);
    EXPECT_LE(maze.x + maze.width, area.x + area.width + 1) << "the maze stays inside the card's replay area";
    EXPECT_GT(std::max(maze.width / stage.width, maze.height / stage.height), 0.97f) << "and fills it along one side";
    const Color w = walls[k];
    const auto wall = [&](Vec3 p) { return std::abs(p.r - w.r) < 0.08f && std::abs(p.g - w.g) < 0.08f && std::abs(p.b - w.b) < 0.08f; };
    EXPECT_GT(pic.share(maze, wall), 0.12f) << "the walls";
    EXPECT_GT(pic.share(maze, floor_dark), 0.25f) << "the floor between them";
    EXPECT_GT(pic.share(maze, gold), 0.0003f) << "the exit";

    const Rect runner = r["AdReplayRunnerDot"];
    EXPECT_GE(runner.width, 8) << "the runner is big enough to follow";
    EXPECT_GT(pic.share(runner, yellow), 0.5f) << "the runner, yellow";
    EXPECT_TRUE(maze.contains(runner.center()));
    EXPECT_GT(pic.share(r["AdReplayTitle"], white), 0.03f) << "the run's title";
    EXPECT_GT(pic.share(r["AdReplayClock"], yellow), 0.02f) << "the run's clock";
    EXPECT_GT(pic.share(r["AdCountdown"], yellow), 0.03f) << "the countdown";
    EXPECT_GT(pic.share(r["ad_close"], white), 0.5f) << "the close button";
    ASSERT_TRUE(world.find("ad_close")->get<Button>()->interactable);
    world.find("ad_close")->get<Button>()->press();
    frames(0.6f);  // the next video loads
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AdReplayWindow, ::testing::Values(WindowSize{1280, 720}, WindowSize{640, 400}), size_name);

}  // namespace
}  // namespace hm
#endif
