// The level chooser with a best time and a kept best run, in the real window: the game binary
// runs the menu under a display (Xvfb in CI), a script clicks Play as a player does, and the
// screenshot must show the "watch best run" bar and the best time under its podium. Where to
// look comes from the same menu built here, headless, on the same store and replays folder: the
// rectangles its layout gives each widget at that window size. With HM_KEEP_SCREENSHOTS=DIR the
// pictures are kept there, to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "content/replay/run_replay.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/app_version.hpp"
#include "platform/core/process_state.hpp"
#include "platform/input/input.hpp"
#include "platform/services/user_data_folder.hpp"
#include "platform/ui/ui_tree.hpp"
#include "prefs/temp_dir.hpp"
#include "replay/replay_library.hpp"
#include "support/picture.hpp"
#include "support/run_binary.hpp"
#include "support/ui_rects.hpp"
#include "support/window_shot.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

using testing::Picture;

bool yellow(Vec3 p) { return p.r > 0.7f && p.g > 0.6f && p.b < 0.45f; }
bool blue(Vec3 p) { return p.b > p.r + 0.25f && p.b > p.g; }
bool light(Vec3 p) { return (p.r + p.g + p.b) / 3 > 0.6f; }
// The bar's dark card.
bool dark(Vec3 p) { return (p.r + p.g + p.b) / 3 < 0.35f; }

class WatchBestRunWindow : public testing::WorldTest {
protected:
  hm::testing::TempDir dir;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
    reset_process_state();
    content::register_procedural_assets(world);
    user_data_folder(world).use(dir.path());
    content::replay::RunReplay run;
    run.header.game_version = app_version();
    run.header.level = 3;
    run.header.outcome = {true, 99.47f, 40, 3};
    run.frames.resize(20);
    std::filesystem::create_directories(replay::replays_folder(world));
    ASSERT_EQ(content::replay::write_replay_file(replay::best_run_path(replay::replays_folder(world), 3), run), "");
    prefs.set_float("0HScoreLevel2", 99.47f);
    prefs.set_string("0HScoreStringLevel2", "0:01:39");
    world.scenes().add(0, "menu", [](World& w) { content::build_menu(w, {}); });
  }

  // The rectangles of the chooser's widgets in pixels of a window of `screen`.
  std::map<std::string, Rect> layout(Vec2 screen) {
    input(world).screen_size = screen;
    if (!world.load_scene_now(0)) return {};
    step();
    game::GUIController::Instance->get()->Open_ChooseLevel1();
    step(2);
    return testing::ui_rects(world, screen);
  }

  Picture shoot(const std::string& name, const std::string& extra = "") {
    for (const char* set : {"0HScoreLevel2 float 99.47", "0HScoreStringLevel2 string 0:01:39"}) {
      const auto r = testing::run_binary("--store '" + (dir / (name + ".sqlite")).string() + "' prefs set " + set);
      EXPECT_EQ(r.exit_code, 0) << r.out;
    }
    std::ofstream(dir / (name + ".jsonl")) << "{\"repeat\": 20}\n{\"click\": \"Play\"}\n";
    // Consent is beside the point: the region without the dialog. Its start-up splash covers the
    // menu for 4.5 s, so the picture is taken once it has gone.
    return testing::window_screenshot(dir.path(),
                                      "--no-vsync --set consent.region=other --max-seconds 6 --script '" +
                                          (dir / (name + ".jsonl")).string() + "' " + extra,
                                      name);
  }

  static void expect_chooser(const Picture& pic, const std::map<std::string, Rect>& rects) {
    ASSERT_TRUE(rects.count("watch_best_run")) << "no watch button in the layout";
    EXPECT_GT(pic.share(rects.at("watch_best_run"), blue), 0.5f) << "no blue watch best run button";
    EXPECT_GT(pic.share(rects.at("watch_best_run"), light), 0.05f) << "no caption on the button";
    EXPECT_GT(pic.share(rects.at("BestRunBar"), dark), 0.3f) << "no bar card";
    EXPECT_GT(pic.share(rects.at("BestRun_text"), yellow), 0.005f) << "no level number on the bar";
    EXPECT_GT(pic.share(rects.at("BestRun_text"), light), 0.05f) << "no level and best time on the bar";
    // The podium's label: its last line is the best time, in gold.
    const Rect label = rects.at("L3_Label");
    EXPECT_GT(pic.share({label.x, label.y, label.width, label.height / 3}, yellow), 0.03f)
        << "no best time under level 3";
  }
};

TEST_F(WatchBestRunWindow, TheChooserShowsTheBestTimeAndTheButton) {
  const auto rects = layout({1280, 720});
  const Picture pic = shoot("watch_best_run_chooser");
  ASSERT_EQ(pic.width, 1280);
  expect_chooser(pic, rects);
}

// An upright phone-shaped window: the canvas is at its narrowest, 720 reference pixels wide.
TEST_F(WatchBestRunWindow, TheBarFitsTheNarrowestCanvas) {
  const auto rects = layout({540, 960});
  const Picture pic = shoot("watch_best_run_narrow", "--windowed 540x960");
  ASSERT_EQ(pic.width, 540);
  expect_chooser(pic, rects);
  // Apart from the back button in the other corner.
  const Rect bar = rects.at("BestRunBar"), back = rects.at("Button_Back_chooselevels");
  EXPECT_GT(bar.x, back.x + back.width) << "the bar runs into the back button";
  EXPECT_LE(bar.x + bar.width, 540.0f);
}

}  // namespace
}  // namespace hm
