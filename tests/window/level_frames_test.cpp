// What a player sees of every level in the real window (Xvfb in CI), at the start and twenty
// seconds into the bot's run: the runner in view, its shadow on the floor, the level's own sky
// over the maze, and floors that stand out from the walls.
//
// The frame is drawn three times without stepping the world: as it is, without the runner's
// shadow, and without the runner. What differs between the pictures is what the runner and its
// shadow put on the screen. Where walls and floors are is found by casting rays from the camera
// through a grid of pixels, so the test follows each level's framing instead of fixing regions.
// Set HM_LEVEL_FRAMES_DIR to keep the pictures.
#ifdef HM_HAS_WINDOW
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/bot.hpp"
#include "automation/scene_bot.hpp"
#include "content/level/level_theme.hpp"
#include "content/maze/level_targets.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shadow_caster.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "prefs/temp_dir.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "support/sky_colour.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

using testing::off_sky;
using testing::Picture;

constexpr int kWidth = 1280, kHeight = 720;

float luminance(Vec3 p) { return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b; }
float difference(Vec3 a, Vec3 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class LevelFrames : public testing::WorldTest, public ::testing::WithParamInterface<int> {
protected:
  std::unique_ptr<FrontEnd> front;
  testing::TempDir temp;
  std::filesystem::path dir =
      std::getenv("HM_LEVEL_FRAMES_DIR") ? std::filesystem::path(std::getenv("HM_LEVEL_FRAMES_DIR")) : temp.path();

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  }

  // The world as it stands, drawn and read back.
  std::optional<Picture> draw(const std::string& moment, const std::string& name) {
    front->end_frame(world);
    const auto file = dir / ("level" + std::to_string(GetParam()) + "_" + moment + "_" + name + ".png");
    if (!front->save_screenshot(file)) return std::nullopt;
    return testing::load_png(file);
  }

  // The frame as it stands: `start` when nothing was pressed yet.
  void check_frame(const std::string& moment, bool start);
};

TEST_P(LevelFrames, ShowTheRunnerItsShadowTheSkyAndFloorsApartFromWallsAtTheStartAndInTheRun) {
  ASSERT_TRUE(testing::hold_video_system());
  front = open_window({.width = kWidth, .height = kHeight, .fullscreen = false, .vsync = false});
  ASSERT_NE(front, nullptr) << "no window";
  content::register_procedural_assets(world);
  content::register_scenes(world.scenes());
  game::choose_joystick_controls(world.prefs());
  ASSERT_TRUE(world.load_scene_now(GetParam()));
  step();
  {
    SCOPED_TRACE("the start frame");
    check_frame("start", true);
  }
  std::unique_ptr<automation::Bot> bot = automation::scene_bot(world);
  ASSERT_NE(bot, nullptr);
  for (int f = 0; f < 20 * 60; ++f) automation::play_frame(world, *bot);
  SCOPED_TRACE("20 s into the bot's run");
  check_frame("mid_run", false);
}

void LevelFrames::check_frame(const std::string& moment, bool start) {
  front->begin_frame(world);
  Object* runner = world.find_with_tag("Player");
  Camera* camera = main_camera(world);
  ASSERT_TRUE(runner && camera);
  auto* shadow = runner->get_in_children<ShadowCaster>();
  ASSERT_NE(shadow, nullptr) << "the runner casts no shadow";

  const auto as_is = draw(moment, "as_is");
  shadow->set_enabled(false);
  const auto no_shadow = draw(moment, "no_shadow");
  shadow->set_enabled(true);
  std::vector<MeshRenderer*> body;
  for (MeshRenderer* r : runner->get_all_in_children<MeshRenderer>()) {
    if (r->enabled()) body.push_back(r);
  }
  for (MeshRenderer* r : body) r->set_enabled(false);
  const auto no_runner = draw(moment, "no_runner");
  for (MeshRenderer* r : body) r->set_enabled(true);
  ASSERT_TRUE(as_is && no_shadow && no_runner) << "no picture";
  ASSERT_EQ(as_is->width, kWidth);
  ASSERT_EQ(as_is->height, kHeight);
  const Vec2 screen{kWidth, kHeight};

  // The runner: a good part of the box round its body changes when it is not drawn. (Not all of
  // it: the box holds some of the scene beside the body, and a wall that hides no more than the
  // feet stays standing.)
  const Vec3 centre = runner->transform.position();
  const Vec3 up = camera->transform().up() * 0.9f, side = camera->transform().right() * 0.35f;
  const Vec3 low = camera->world_to_screen_point(centre - up - side, screen);
  const Vec3 high = camera->world_to_screen_point(centre + up + side, screen);
  const Rect box{std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y)};
  ASSERT_GT(box.width, 8) << "the runner is too small to see";
  ASSERT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.width <= kWidth && box.y + box.height <= kHeight)
      << "the runner is not wholly in the picture";
  int runner_pixels = 0, all = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y) {
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
      ++all;
      if (difference(as_is->at(x, y), no_runner->at(x, y)) > 0.15f) ++runner_pixels;
    }
  }
  EXPECT_GT(runner_pixels, all / 6) << "the runner is hidden: " << runner_pixels << " of " << all << " pixels";

  // Its shadow, wherever the floor under it is in sight: pixels that are darker with the shadow
  // than without, far more darkening than lightening (edge smoothing and the dithered cut blend
  // neighbouring pixels, so a few turn lighter).
  RayHit ground;
  const auto solid = [runner](const Collider& c) { return !c.is_trigger && &c.object() != runner; };
  ASSERT_TRUE(physics(world).raycast_filtered(centre, {0, -1, 0}, 10, ground, solid)) << "no floor under the runner";
  const Vec3 eye = camera->transform().position();
  RayHit in_between;
  const auto is_wall = [](const Collider& c) { return !c.is_trigger && c.object().tag == "StopMovement"; };
  const bool floor_in_sight =
      !physics(world).raycast_filtered(eye, ground.point - eye, glm::length(ground.point - eye) - 0.05f, in_between, is_wall);
  int shadowed = 0;
  float darkening = 0, lightening = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float darker = luminance(no_shadow->at(x, y)) - luminance(as_is->at(x, y));
      if (darker > 0.04f) ++shadowed;
      (darker > 0 ? darkening : lightening) += std::abs(darker);
    }
  }
  if (floor_in_sight || start) {
    EXPECT_GT(shadowed, 60) << "no shadow shows round the runner's feet";
    EXPECT_GT(darkening, 4 * lightening) << "the shadow lights the picture";
  }

  // The sky: the top band is this level's sky (the far maze fades into its horizon colour), nearer
  // to its own gradient than to any other theme's.
  const content::maze::Theme own = content::maze::level_targets(GetParam()).theme;
  Vec3 top{0, 0, 0};
  int n = 0;
  for (int y = kHeight - 6; y < kHeight; ++y) {
    for (int x = 300; x < 980; x += 4, ++n) top += as_is->at(x, y);
  }
  top /= static_cast<float>(n);
  const float own_off = off_sky(top, content::level_theme(own).sky);
  EXPECT_LT(own_off, 0.12f) << "the top of the picture is not the sky";
  for (int t = 0; t < content::maze::kThemeCount; ++t) {
    const auto other = static_cast<content::maze::Theme>(t);
    if (other == own) continue;
    EXPECT_LT(own_off, off_sky(top, content::level_theme(other).sky)) << "nearer the " << theme_name(other) << " sky";
  }

  // Floors and walls: the mean colours of the pixels whose rays first meet a floor and a wall
  // (top or side), from the picture without the runner and its shadow, differ plainly.
  Vec3 floor{0, 0, 0}, wall{0, 0, 0};
  int floors = 0, walls = 0;
  for (int y = 40; y < kHeight - 120; y += 12) {
    for (int x = 8; x < kWidth; x += 12) {
      const Ray ray = camera->screen_point_to_ray({static_cast<float>(x), static_cast<float>(y)}, screen);
      RayHit hit;
      if (!physics(world).raycast(ray.origin, ray.direction, 40, hit) || !hit.object) continue;
      const Vec3 p = no_runner->at(x, y);
      if (hit.object->tag == "StopMovement") {
        wall += p;
        ++walls;
      } else if (hit.normal.y > 0.9f && std::abs(hit.point.y) < 0.05f) {
        floor += p;
        ++floors;
      }
    }
  }
  ASSERT_GT(floors, 20) << "no floor in the picture";
  ASSERT_GT(walls, 20) << "no walls in the picture";
  EXPECT_GT(difference(floor / static_cast<float>(floors), wall / static_cast<float>(walls)), 0.25f)
      << "the floors look like the walls";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelFrames,
                         ::testing::Range(content::kFirstLevelIndex, content::kLastLevelIndex + 1),
                         [](const auto& param_info) { return "level" + std::to_string(param_info.param); });

}  // namespace
}  // namespace hm
#endif
