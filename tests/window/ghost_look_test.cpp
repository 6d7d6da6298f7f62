// A hunting ghost as the player sees it in the real window (Xvfb in CI): in a corridor of three
// cells, the runner has just released the ghost ahead of it and stands. The frame is drawn with
// and without the ghost's body: the ghost covers a good patch of the picture, its dark eyes stand
// out of its pale sheet, and the maze shows through the sheet (it is see-through, not a solid
// cut-out). Set HM_GHOST_SHOT_DIR to keep the pictures (ghost_hunting.png, no_ghost.png, and
// ghost_fight.png and ghost_panel.png of what follows).
#ifdef HM_HAS_WINDOW
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/level/level_scene.hpp"
#include "content/maze/maze_file.hpp"
#include "content/procedural/assets.hpp"
#include "flow/control_choice.hpp"
#include "pickups/ghost.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "prefs/temp_dir.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"

namespace hm {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

constexpr const char* kCorridor =
    "level 3\n"
    "cell 0.844\n"
    "origin 0 0\n"
    "theme hedge\n"
    "wall_height 2\n"
    "grid\n"
    "#####\n"
    "#.E.#\n"
    "#...#\n"
    "#...#\n"
    "#.G.#\n"
    "#...#\n"
    "#...#\n"
    "#...#\n"
    "#...#\n"
    "#...#\n"
    "#...#\n"
    "#...#\n"
    "#.R.#\n"
    "#...#\n"
    "#...#\n"
    "##S##\n"
    "#.P.#\n"
    "#####\n";

float difference(Vec3 a, Vec3 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
float luminance(Vec3 p) { return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b; }

TEST(GhostLook, AHuntingGhostReadsAsATranslucentGhostWithEyes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  ASSERT_TRUE(testing::hold_video_system());
  reset_process_state();
  Harness h;
  h.frame_delta = 1.0f / 60.0f;
  auto front = open_window({.width = kWidth, .height = kHeight, .fullscreen = false, .vsync = false});
  ASSERT_NE(front, nullptr) << "no window";
  auto maze = content::maze::parse_maze(kCorridor, "corridor.txt");
  ASSERT_TRUE(maze.ok()) << maze.error().to_string();
  game::choose_joystick_controls(h.prefs());
  content::register_procedural_assets(h.world());
  h.input().register_joystick("Movement");
  h.load(3, "level2", [m = *maze](World& w) { content::build_level(w, m); });
  h.step(30);

  Object* ghost = h.object("Ghost1");
  Object* runner = h.object("Player");
  ASSERT_TRUE(ghost && runner);
  h.set_joystick("Movement", {0, 1});
  ASSERT_TRUE(h.step_until([&] { return ghost->active_self(); }, 300)) << "the runner never reached the trigger";
  h.set_joystick("Movement", {0, 0});
  auto gap = [&] {
    const Vec3 d = ghost->transform.position() - runner->transform.position();
    return std::sqrt(d.x * d.x + d.z * d.z);
  };
  ASSERT_TRUE(h.step_until([&] { return gap() < 2.4f; }, 300));
  ASSERT_EQ(ghost->get<game::ghost>()->stage(), game::ghost::Stage::Hunting);

  testing::TempDir temp;
  const std::filesystem::path dir =
      std::getenv("HM_GHOST_SHOT_DIR") ? std::filesystem::path(std::getenv("HM_GHOST_SHOT_DIR")) : temp.path();
  auto draw = [&](const char* name) -> std::optional<testing::Picture> {
    front->begin_frame(h.world());
    front->end_frame(h.world());
    const auto file = dir / name;
    if (!front->save_screenshot(file)) return std::nullopt;
    return testing::load_png(file);
  };
  const auto with_ghost = draw("ghost_hunting.png");
  Object* body = ghost->find_child("ghost_main");
  std::vector<MeshRenderer*> parts = body->get_all_in_children<MeshRenderer>();
  for (MeshRenderer* r : parts) r->set_enabled(false);
  const auto without = draw("no_ghost.png");
  for (MeshRenderer* r : parts) r->set_enabled(true);
  ASSERT_TRUE(with_ghost && without);

  // The ghost's box on the screen, from its body's centre and size.
  Camera* camera = main_camera(h.world());
  ASSERT_NE(camera, nullptr);
  const Vec2 screen{kWidth, kHeight};
  const Vec3 centre = camera->world_to_screen_point(body->transform.position(), screen);
  ASSERT_GT(centre.z, 0) << "the ghost is behind the camera";
  ASSERT_TRUE(centre.x > 0 && centre.x < kWidth && centre.y > 0 && centre.y < kHeight) << "the ghost is out of the picture";
  int changed = 0, faint = 0, strong = 0;
  float darkest = 1, sheet = 0;
  for (int y = std::max(0, static_cast<int>(centre.y) - 160); y < std::min(kHeight, static_cast<int>(centre.y) + 160); ++y) {
    for (int x = std::max(0, static_cast<int>(centre.x) - 160); x < std::min(kWidth, static_cast<int>(centre.x) + 160); ++x) {
      const float d = difference(with_ghost->at(x, y), without->at(x, y));
      if (d < 0.06f) continue;
      ++changed;
      const float l = luminance(with_ghost->at(x, y));
      darkest = std::min(darkest, l);
      sheet += l;
      // How much of what lies behind still shows: a see-through sheet changes the maze's pixels
      // by part of the way to its own colour.
      (d < 0.9f ? faint : strong) += 1;
    }
  }
  ASSERT_GT(changed, 2000) << "the ghost hardly shows";
  sheet /= static_cast<float>(changed);
  EXPECT_GT(sheet, 0.45f) << "the sheet is pale";
  EXPECT_LT(darkest, sheet - 0.3f) << "dark eyes on the sheet";
  EXPECT_GT(faint, changed / 3) << "the maze shows through the sheet";

  // To look at: the fight and the panel it ends in under 20 points (ghost_fight.png,
  // ghost_panel.png).
  ASSERT_TRUE(h.step_until([&] { return ghost->get<game::ghost>()->encounter_started(); }, 300));
  h.step(40);
  ASSERT_TRUE(draw("ghost_fight.png"));
  ASSERT_TRUE(h.step_until([&] { return h.object("PanelGhost")->active_self(); }, 300));
  h.step();
  ASSERT_TRUE(draw("ghost_panel.png"));
}

}  // namespace
}  // namespace hm
#endif
