// The six characters side by side in the real window: from the front, standing; from the side,
// running; and from behind and above, as the follow camera sees them. Each must show as its own
// figure in its own colours. The default runner is also shown in each of its six shirts. Set
// HM_LINEUP_DIR to keep the pictures (lineup_front.png, lineup_side.png, lineup_behind.png,
// lineup_shirts.png) for a look.
#ifdef HM_HAS_WINDOW
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "content/character/roster_models.hpp"
#include "content/character/shirt_textures.hpp"
#include "content/procedural/assets.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "prefs/temp_dir.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kSpacing = 1.35f;
const Color kBackground{0.53f, 0.74f, 0.93f, 1};

using FigureBuilder = std::function<void(World&, Object& stand, std::size_t i)>;

void lineup(World& world, const FigureBuilder& figure) {
  content::register_procedural_assets(world);
  Object& floor = world.create("Floor");
  floor.transform.local_scale = {40, 1, 40};
  auto& ground = floor.add<MeshRenderer>();
  ground.mesh = meshes(world).get(content::asset::kPlane);
  ground.material().color = {0.55f, 0.6f, 0.55f, 1};
  Object& sun = world.create("Sun");
  sun.transform.set_local_euler_angles({40, 160, 0});
  sun.add<DirectionalLight>();
  Object& cam = world.create("Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = {0, 1.15f, 9.5f};
  cam.transform.set_local_euler_angles({2, 180, 0});
  auto& view = cam.add<Camera>();
  view.field_of_view = 28;
  view.background = kBackground;
  for (std::size_t i = 0; i < game::kCharacters.size(); ++i) {
    Object& stand = world.create("Stand" + std::to_string(i));
    // From the viewer's left to right: Maze, Soldier, African, Voxelkin, Doogie, Devil.
    stand.transform.local_position = {(2.5f - static_cast<float>(i)) * kSpacing, 0, 0};
    figure(world, stand, i);
  }
}

// The default runner in each of the six shirts, put on as the level does it: the torso texture
// on the torso's material, the sleeve textures on the arms' second material.
void runner_in_shirt(World& world, Object& stand, std::size_t i) {
  const content::ShirtTextures& s = content::shirt_textures();
  const std::string shirts[6][3] = {
      {s.tulowTexture, s.rekaTexture, s.rekaTexture},
      {s.tulowTexture_brazil, s.rekaTexture_brazil, s.rekaTexture_brazil},
      {s.tulowTexture_turkey, s.rekaTexture_turkey, s.rekaTexture_turkey},
      {s.tulowTexture_mexico, s.rekaLTexture_mexico, s.rekaPTexture_mexico},
      {s.tulowTexture_russia, s.rekaTexture_russia, s.rekaTexture_russia},
      {s.tulowTexture_indo, s.rekaTexture, s.rekaTexture},
  };
  Object& model = content::build_roster_character(world, stand, game::Character::Maze);
  model.find_child("maze_tulow")->get<MeshRenderer>()->material(0).main_texture = shirts[i][0];
  model.find_child("maze_rekaL")->get<MeshRenderer>()->material(1).main_texture = shirts[i][1];
  model.find_child("maze_rekaP")->get<MeshRenderer>()->material(1).main_texture = shirts[i][2];
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Vec3 at(int x, int y) const {  // y from the top
    const unsigned char* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    return Vec3{p[0], p[1], p[2]} / 255.0f;
  }
};

std::optional<Picture> load(const std::filesystem::path& file) {
  auto png = testing::load_png(file);
  if (!png) return std::nullopt;
  return Picture{png->width, png->height, std::move(png->rgb)};
}

// What the screen column of character `i` shows above the floor: the share of pixels that are
// not sky, and their mean colour.
struct Column {
  float figure_share = 0;
  Vec3 mean{0, 0, 0};
};

Column column(const Picture& pic, std::size_t i) {
  const int w = pic.width / 6;
  const int x0 = static_cast<int>(i) * w;
  const Vec3 sky{kBackground.r, kBackground.g, kBackground.b};
  Column c;
  int figure = 0, all = 0;
  for (int y = pic.height / 8; y < pic.height / 2; ++y) {  // the upper bodies, over the sky
    for (int x = x0 + w / 6; x < x0 + w * 5 / 6; ++x) {
      ++all;
      const Vec3 p = pic.at(x, y);
      if (glm::length(p - sky) < 0.08f) continue;
      ++figure;
      c.mean += p;
    }
  }
  c.figure_share = all ? static_cast<float>(figure) / static_cast<float>(all) : 0;
  if (figure) c.mean /= static_cast<float>(figure);
  return c;
}

class CharacterLineup : public testing::WorldTest {
protected:
  std::unique_ptr<FrontEnd> front;
  testing::TempDir temp;
  std::filesystem::path dir = std::getenv("HM_LINEUP_DIR") ? std::filesystem::path(std::getenv("HM_LINEUP_DIR")) : temp.path();

  // One window for the whole test: opening a second one in the same process right after the
  // first closed sometimes finds no display under Xvfb.
  bool open() {
    if (!testing::hold_video_system()) return false;
    front = open_window({.width = kWidth, .height = kHeight, .fullscreen = false, .vsync = false});
    return front != nullptr;
  }
  bool show(int build_index, const FigureBuilder& figure) {
    world.scenes().add(build_index, "lineup" + std::to_string(build_index), [figure](World& w) { lineup(w, figure); });
    return world.load_scene_now(build_index);
  }
  std::optional<Picture> shoot(const char* name, int frames) {
    for (int f = 0; f < frames; ++f) {
      front->begin_frame(world);
      world.step_frame(1.0f / 60.0f);
      front->end_frame(world);
    }
    const auto file = dir / name;
    EXPECT_TRUE(front->save_screenshot(file));
    return load(file);
  }
  void turn_all(float yaw, bool run) {
    for (std::size_t i = 0; i < 6; ++i) {
      Object* stand = world.find("Stand" + std::to_string(i));
      stand->transform.set_local_euler_angles({0, yaw, 0});
      if (run) {
        for (Animator* a : stand->get_all_in_children<Animator>()) a->play("run");
      }
    }
  }
  // Each column holds a figure and no two columns look alike.
  static void expect_six_figures(const Picture& pic) {
    std::vector<Column> columns;
    for (std::size_t i = 0; i < 6; ++i) columns.push_back(column(pic, i));
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_GT(columns[i].figure_share, 0.08f) << "no figure in column " << i;
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_GT(glm::length(columns[i].mean - columns[j].mean), 0.05f) << "columns " << j << " and " << i << " look alike";
      }
    }
  }
};

TEST_F(CharacterLineup, SixFiguresInTheirOwnColoursAndTheRunnerInSixShirts) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  ASSERT_TRUE(open()) << "no window";
  ASSERT_TRUE(show(1, [](World& w, Object& stand, std::size_t i) {
    content::build_roster_character(w, stand, game::kCharacters[i].character);
  }));

  const auto standing = shoot("lineup_front.png", 20);
  ASSERT_TRUE(standing) << "no picture";
  expect_six_figures(*standing);

  turn_all(90, true);
  const auto running = shoot("lineup_side.png", 9);
  ASSERT_TRUE(running) << "no picture";
  expect_six_figures(*running);

  // From behind and above, as the follow camera sees the runner.
  turn_all(180, false);
  Object* cam = world.find("Camera");
  cam->transform.local_position = {0, 3.6f, 10.5f};
  cam->transform.set_local_euler_angles({14, 180, 0});
  const auto behind = shoot("lineup_behind.png", 6);
  ASSERT_TRUE(behind) << "no picture";
  expect_six_figures(*behind);

  ASSERT_TRUE(show(2, runner_in_shirt));
  const auto shirts = shoot("lineup_shirts.png", 5);
  ASSERT_TRUE(shirts) << "no picture";
  expect_six_figures(*shirts);
}

}  // namespace
}  // namespace hm
#endif
