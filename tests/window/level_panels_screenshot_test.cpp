// The level's panels in the real window: the game binary runs a level under a display (Xvfb in
// CI), a click on the pause button or the bot's run to the exit opens a panel, and the screenshot
// must show what a player needs there: the panel's title and its buttons, with the running
// controls gone.
//
// Where to look is taken from the same level built here, headless, with the panel opened: the
// rectangles its layout gives the title and the buttons.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "content/level/level_scene.hpp"
#include "content/maze/maze_file.hpp"
#include "content/procedural/assets.hpp"
#include "platform/ui/ui_tree.hpp"
#include "prefs/temp_dir.hpp"
#include "support/picture.hpp"
#include "support/run_binary.hpp"
#include "support/ui_rects.hpp"
#include "support/window_shot.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

using testing::Picture;

// A straight corridor: the runner held forward crosses the start line and reaches the exit in a
// second or two. (Not as the first level: there the joystick mode starts the runner further
// into the maze.)
std::string short_maze(int level_index) {
  return "level " + std::to_string(level_index) +
         "\ncell 3\norigin 0 0\ntheme hedge\ngrid\n"
         "#####\n##.##\n##E##\n##.##\n##S##\n##P##\n##.##\n#####\n";
}

bool yellow(Vec3 p) { return p.r > 0.7f && p.g > 0.6f && p.b < 0.45f; }
bool green(Vec3 p) { return p.g > p.r + 0.2f && p.g > p.b + 0.1f; }
bool blue(Vec3 p) { return p.b > p.r + 0.25f && p.b > p.g; }
bool white(Vec3 p) { return p.r > 0.85f && p.g > 0.85f && p.b > 0.85f; }
bool light(Vec3 p) { return (p.r + p.g + p.b) / 3 > 0.6f; }

class LevelPanelsScreenshot : public testing::WorldTest {
protected:
  hm::testing::TempDir dir;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  }

  // The rectangles of the named widgets with `panel` open, in the level of this index.
  std::map<std::string, Rect> layout(int level_index, const char* panel) {
    content::register_procedural_assets(world);
    auto maze = content::maze::parse_maze(short_maze(level_index), "short.txt");
    EXPECT_TRUE(maze.ok()) << maze.error().to_string();
    world.scenes().add(level_index, "level" + std::to_string(level_index - 1),
                       [m = *maze](World& w) { content::build_level(w, m); });
    EXPECT_TRUE(world.load_scene_now(level_index));
    world.find_any(panel)->set_active(true);
    return testing::ui_rects(world, {1280, 720});
  }

  // A data folder whose level of this index is the short maze.
  std::filesystem::path data_with_short_level(int level_index) {
    const auto data = dir / "data";
    std::filesystem::copy(HM_DATA_DIR, data, std::filesystem::copy_options::recursive);
    std::ofstream(data / "levels" / ("level" + std::to_string(level_index - 1) + ".txt"), std::ios::trunc)
        << short_maze(level_index);
    return data;
  }

  Picture shoot(const std::string& args, const std::string& name) {
    return testing::window_screenshot(dir.path(), args, name);
  }
};

TEST_F(LevelPanelsScreenshot, ThePausePanelShowsItsTitleAndButtonsOverTheFrozenLevel) {
  auto rects = layout(1, "Panel_Pause");
  std::ofstream(dir / "pause.jsonl") << "{\"repeat\": 40}\n{\"click\": \"Hub_GUI_pause\"}\n";
  const Picture pic = shoot("--level 1 --frames 90 --script '" + (dir / "pause.jsonl").string() + "'", "pause_panel");
  ASSERT_EQ(pic.width, 1280);
  EXPECT_GT(pic.share(rects["PauseTitle"], yellow), 0.04f) << "no \"Paused\" title";
  EXPECT_GT(pic.share(rects["ButtonResume"], green), 0.5f) << "no Resume button";
  EXPECT_GT(pic.share(rects["ButtonMainMenu"], blue), 0.5f) << "no Main menu button";
  EXPECT_GT(pic.share(rects["ButtonResume"], white), 0.02f) << "the Resume button has no caption";
  EXPECT_GT(pic.share(rects["ButtonMainMenu"], white), 0.02f) << "the Main menu button has no caption";
  EXPECT_LT(pic.share(rects["Jump_Joy"], light), 0.2f) << "the running controls still show under the pause";
}

TEST_F(LevelPanelsScreenshot, TheEndPanelShowsTheRunAndItsTwoButtons) {
  auto rects = layout(2, "EndLevelPanel");
  const auto data = data_with_short_level(2);
  const Picture pic = shoot("--data '" + data.string() + "' --level 2 --max-seconds 6 --bot",
                            "end_panel");
  ASSERT_EQ(pic.width, 1280);
  EXPECT_GT(pic.share(rects["EndTitle"], yellow), 0.04f) << "no \"Level complete!\" title";
  EXPECT_GT(pic.share(rects["YourTimeText"], white), 0.03f) << "no run time";
  EXPECT_GT(pic.share(rects["ButtonNextLevel"], green), 0.5f) << "no Next level button";
  EXPECT_GT(pic.share(rects["ButtonEndMenu"], blue), 0.5f) << "no Menu button";
  EXPECT_LT(pic.share(rects["Jump_Joy"], light), 0.2f) << "the running controls still show over the end panel";
}

TEST_F(LevelPanelsScreenshot, TheLastLevelsEndPanelOffersTheMenuAlone) {
  auto rects = layout(8, "EndLevelPanel");
  ASSERT_EQ(rects.count("ButtonNextLevel"), 0u);
  const auto data = data_with_short_level(8);
  const Picture pic = shoot("--data '" + data.string() + "' --level 8 --max-seconds 6 --bot",
                            "end_panel_last");
  ASSERT_EQ(pic.width, 1280);
  EXPECT_GT(pic.share(rects["EndTitle"], yellow), 0.04f);
  EXPECT_GT(pic.share(rects["ButtonEndMenu"], blue), 0.5f) << "no Menu button";
  const Rect& panel = rects["EndLevelPanel"];
  EXPECT_LT(pic.share({panel.x + panel.width * 0.6f, panel.y, panel.width * 0.4f, panel.height * 0.25f}, green), 0.05f)
      << "a next level button on the last level";
}

}  // namespace
}  // namespace hm
