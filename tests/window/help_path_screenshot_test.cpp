// The help path in the real window: the game binary runs a level under a display (Xvfb in CI),
// a script clicks the help-path button, and the screenshot a few frames later must show the
// trail's glowing cyan on the floor ahead of the runner, where the same level without the click
// shows little. Three themes: the green hedge, the dark volcano and the pale ice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "prefs/temp_dir.hpp"
#include "support/picture.hpp"
#include "support/window_shot.hpp"

namespace hm {
namespace {

using testing::Picture;

// The trail's core: a bright cyan, or on the ice level's pale blue a gold.
bool trail_cyan(Vec3 p) { return p.g > 0.8f && p.b > 0.8f && p.r < 0.65f; }
bool trail_gold(Vec3 p) { return p.r > 0.85f && p.g > 0.5f && p.g < 0.85f && p.b < 0.35f; }

// The floor ahead of the runner and round it, below the horizon, between the controls.
constexpr Rect kAhead{400, 60, 480, 340};
constexpr int kIceLevel = 6;

class HelpPathScreenshot : public ::testing::TestWithParam<int> {
protected:
  hm::testing::TempDir dir;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  }

  Picture shoot(bool press, const std::string& name) {
    const auto script = dir / (name + ".jsonl");
    std::ofstream(script) << (press ? "{\"repeat\": 20}\n{\"click\": \"HelpPathButton\"}\n" : "{\"repeat\": 20}\n");
    return testing::window_screenshot(dir.path(),
                                      "--level " + std::to_string(GetParam()) + " --frames 26 --script '" +
                                          script.string() + "'",
                                      name);
  }
};

TEST_P(HelpPathScreenshot, ThePressedButtonPaintsTheTrailOnTheFloorAhead) {
  const std::string level = "level" + std::to_string(GetParam());
  const Picture before = shoot(false, "help_path_off_" + level);
  const Picture after = shoot(true, "help_path_on_" + level);
  ASSERT_EQ(after.width, 1280);
  auto trail = GetParam() == kIceLevel ? trail_gold : trail_cyan;
  // The level has a little of the trail's colour of its own (the start line's gold marker on
  // ice), so what counts is what the press adds.
  const float off = before.share(kAhead, trail), on = after.share(kAhead, trail);
  EXPECT_LT(off, 0.02f) << "the level without the path is already full of trail colours";
  EXPECT_GT(on - off, 0.005f) << "the trail is hard to see (" << on << " of the floor ahead, " << off
                              << " without it)";
}

INSTANTIATE_TEST_SUITE_P(Themes, HelpPathScreenshot, ::testing::Values(1, 5, kIceLevel),
                         [](const ::testing::TestParamInfo<int>& p) { return "level_" + std::to_string(p.param); });

}  // namespace
}  // namespace hm
