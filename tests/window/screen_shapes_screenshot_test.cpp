// The interface in the real window at each screen shape a player may have (16:9, 4:3, 21:9 and
// a phone held upright): the game binary runs under a display (Xvfb in CI) at that window size
// and the screenshot must show, where the layout of that size puts them, the clock and the
// points on their dark plates, the pause panel, the end panel with its gold stars and the
// menu's title and buttons.
//
// Where to look comes from the same scenes built here, headless, at the same size.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "content/level/level_scene.hpp"
#include "content/maze/maze_file.hpp"
#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/process_state.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_tree.hpp"
#include "prefs/temp_dir.hpp"
#include "support/picture.hpp"
#include "support/run_binary.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

using testing::Picture;

struct Shape {
  const char* name;
  int width, height;
};
void PrintTo(const Shape& s, std::ostream* out) { *out << s.name; }

const Shape kShapes[] = {{"wide_1280x720", 1280, 720},
                         {"classic_1024x768", 1024, 768},
                         {"ultrawide_1680x720", 1680, 720},
                         {"portrait_720x1280", 720, 1280}};

// A straight corridor: the bot reaches the exit in a second or two, fast enough for three stars.
std::string short_maze(int level_index) {
  return "level " + std::to_string(level_index) +
         "\ncell 3\norigin 0 0\ntheme desert\ngrid\n"
         "#####\n##.##\n##E##\n##.##\n##S##\n##P##\n##.##\n#####\n";
}

float lightness(Vec3 p) { return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b; }
bool yellow(Vec3 p) { return p.r > 0.7f && p.g > 0.6f && p.b < 0.45f; }
bool gold(Vec3 p) { return p.r > 0.75f && p.g > 0.5f && p.b < 0.5f && p.r > p.b + 0.35f; }
bool green(Vec3 p) { return p.g > p.r + 0.2f && p.g > p.b + 0.1f; }
bool blue(Vec3 p) { return p.b > p.r + 0.25f && p.b > p.g; }
bool white(Vec3 p) { return p.r > 0.85f && p.g > 0.85f && p.b > 0.85f; }
bool light(Vec3 p) { return (p.r + p.g + p.b) / 3 > 0.6f; }
// Under a plate of the HUD's colour and opacity even a white scene is no lighter than this.
bool plated(Vec3 p) { return lightness(p) < 0.45f; }

// A strip along the inside of the left end of a plate, between its rounded corners and before
// its text.
Rect left_strip(const Rect& r) { return {r.x + r.height * 0.04f, r.y + r.height * 0.3f, r.height * 0.08f, r.height * 0.4f}; }

struct View {
  const char* name;
  const char* opened;  // the panel shown, for the headless layout
  bool menu;
  std::string (*args)(const std::filesystem::path& dir);
  std::function<void(const Picture&, std::map<std::string, Rect>&)> check;
};

const View kViews[] = {
    {"running", nullptr, false,
     [](const std::filesystem::path&) { return std::string("--level 2 --frames 90"); },
     [](const Picture& pic, std::map<std::string, Rect>& at) {
       for (const char* plate : {"TimerText", "PointsPlate"}) {
         EXPECT_GT(pic.share(left_strip(at[plate]), plated), 0.9f) << plate << " has no dark plate behind it";
       }
       EXPECT_GT(pic.share(at["TimerText"], white), 0.08f) << "no clock text on its plate";
       EXPECT_GT(pic.share(at["PointsText"], white), 0.03f) << "no points on their plate";
       EXPECT_GT(pic.share(at["Jump_Joy"], light), 0.4f) << "no jump button";
       EXPECT_GT(pic.share(at["ButtonPause"], light), 0.4f) << "no pause button";
     }},
    {"pause", "Panel_Pause", false,
     [](const std::filesystem::path& dir) {
       std::ofstream(dir / "pause.jsonl") << "{\"repeat\": 40}\n{\"click\": \"Hub_GUI_pause\"}\n";
       return "--level 2 --frames 90 --script '" + (dir / "pause.jsonl").string() + "'";
     },
     [](const Picture& pic, std::map<std::string, Rect>& at) {
       EXPECT_GT(pic.share(at["PauseTitle"], yellow), 0.04f) << "no \"Paused\" title";
       EXPECT_GT(pic.share(at["ButtonResume"], green), 0.5f) << "no Resume button";
       EXPECT_GT(pic.share(at["ButtonMainMenu"], blue), 0.5f) << "no Main menu button";
     }},
    {"end_panel", "EndLevelPanel", false,
     [](const std::filesystem::path& dir) {
       return "--data '" + (dir / "data").string() + "' --level 2 --max-seconds 6 --bot";
     },
     [](const Picture& pic, std::map<std::string, Rect>& at) {
       EXPECT_GT(pic.share(at["EndTitle"], yellow), 0.04f) << "no \"Level complete!\" title";
       EXPECT_GT(pic.share(at["ButtonNextLevel"], green), 0.5f) << "no Next level button";
       // Three gold stars, each a star in its square: its middle gold, the corners of the
       // square not, and about the share of the square a five-pointed star covers.
       const Rect stars = at["Stars"];
       const float cell = stars.width / 3;
       for (int i = 0; i < 3; ++i) {
         const Rect square{stars.x + cell * static_cast<float>(i), stars.y, cell, stars.height};
         const Vec2 c = square.center();
         EXPECT_GT(pic.share({c.x - cell * 0.1f, c.y - cell * 0.1f, cell * 0.2f, cell * 0.2f}, gold), 0.9f)
             << "star " << i + 1 << " is not gold in the middle";
         EXPECT_LT(pic.share({square.x, square.y + square.height * 0.8f, cell * 0.15f, square.height * 0.2f}, gold), 0.05f)
             << "star " << i + 1 << " fills the corner of its square";
         const float covered = pic.share(square, gold);
         EXPECT_GT(covered, 0.1f) << "star " << i + 1;
         EXPECT_LT(covered, 0.45f) << "star " << i + 1 << " is a blob, not a star";
       }
     }},
    {"menu", nullptr, true,
     // A region without the consent dialog, and past the start-up splash's 4.5 s.
     [](const std::filesystem::path&) { return std::string("--set consent.region=other --max-seconds 5"); },
     [](const Picture& pic, std::map<std::string, Rect>& at) {
       EXPECT_GT(pic.share(at["Title"], yellow), 0.05f) << "no game title";
       EXPECT_GT(pic.share(at["Play"], green), 0.5f) << "no Play button";
       EXPECT_GT(pic.share(at["Characters"], blue), 0.5f) << "no Characters button";
       EXPECT_GT(pic.share(left_strip(at["TitlePlate"]), plated), 0.9f) << "the title has no plate";
     }},
};

class ScreenShapesScreenshot : public ::testing::TestWithParam<std::tuple<Shape, std::size_t>> {
protected:
  hm::testing::TempDir dir;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  }

  // The pixel rectangles of every widget of the view, at the shape's size.
  static std::map<std::string, Rect> layout(const View& view, const Shape& shape) {
    Preferences prefs{std::make_unique<MemoryStore>()};
    World world{prefs};
    reset_process_state();
    content::register_procedural_assets(world);
    const Vec2 size{static_cast<float>(shape.width), static_cast<float>(shape.height)};
    hm::input(world).screen_size = size;
    if (view.menu) {
      world.scenes().add(0, "menu", [](World& w) { content::build_menu(w, {}); });
      EXPECT_TRUE(world.load_scene_now(0));
    } else {
      game::choose_joystick_controls(prefs);
      auto maze = content::maze::parse_maze(short_maze(2), "short.txt");
      EXPECT_TRUE(maze.ok()) << maze.error().to_string();
      world.scenes().add(2, "level1", [m = *maze](World& w) { content::build_level(w, m); });
      EXPECT_TRUE(world.load_scene_now(2));
    }
    world.step_frames(2, 1.0f / 60.0f);
    if (view.opened) world.find_any(view.opened)->set_active(true);
    std::map<std::string, Rect> rects;
    for (const UiItem& item : collect_ui(world, size)) rects.try_emplace(item.object->name, item.pixels);
    return rects;
  }
};

TEST_P(ScreenShapesScreenshot, ShowsTheInterfaceWhereTheLayoutOfThatShapePutsIt) {
  const auto& [shape, index] = GetParam();
  const View& view = kViews[index];
  auto rects = layout(view, shape);

  const auto data = dir / "data";
  std::filesystem::copy(HM_DATA_DIR, data, std::filesystem::copy_options::recursive);
  std::ofstream(data / "levels" / "level1.txt", std::ios::trunc) << short_maze(2);
  const std::string name = std::string(shape.name) + "_" + view.name;
  const auto shot = dir / (name + ".png");
  const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  // Leaks are not checked in the window run: the software GL driver leaves allocations behind
  // when it is unloaded at exit (see the first level's screenshot test).
  const std::string command = std::string(hm::testing::kWindowRunPrefix) + "timeout 120 '" + HM_BINARY + "' --windowed " +
                              size + " " + view.args(dir.path()) + " --screenshot '" + shot.string() + "' --store '" +
                              (dir / "store.sqlite").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << hm::testing::read_file(dir / "out.txt");
  if (const char* keep = std::getenv("HM_KEEP_SCREENSHOTS")) {
    std::filesystem::copy_file(shot, std::filesystem::path(keep) / (name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  const auto pic = testing::load_png(shot);
  ASSERT_TRUE(pic) << "not a PNG: " << stbi_failure_reason();
  ASSERT_EQ(pic->width, shape.width);
  ASSERT_EQ(pic->height, shape.height);
  view.check(*pic, rects);
}

std::string case_name(const ::testing::TestParamInfo<ScreenShapesScreenshot::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + kViews[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(EveryShapeAndView, ScreenShapesScreenshot,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::Range<std::size_t>(0, std::size(kViews))),
                         case_name);

}  // namespace
}  // namespace hm
