// The real window: the game binary renders its first level under a display (Xvfb in CI) and the
// screenshot must show what a player sees there: the floor, the walls, the runner, the clock
// and the jump button.
//
// What to look for is taken from the same scene built here, headless: the colours of its floor
// and wall materials (times their textures) and where its layout puts the clock label. So the
// test follows the level's theme instead of hard-coding one.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <map>
#include <string>

#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/texture.hpp"
#include "platform/render/visibility.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"
#include "prefs/temp_dir.hpp"
#include "support/picture.hpp"
#include "support/run_binary.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

using testing::Picture;

// Colour without brightness: light and shade change the second, not the first.
Vec3 chroma(Vec3 rgb) {
  const float sum = rgb.r + rgb.g + rgb.b;
  return sum > 0.0f ? rgb / sum : Vec3{1.0f / 3, 1.0f / 3, 1.0f / 3};
}

// The colour a material shows before light: its colour times the average of its texture.
Vec3 surface_colour(World& world, const Material& m) {
  const Color c = m.final_color();
  Vec3 rgb{c.r, c.g, c.b};
  if (!m.main_texture.empty()) {
    if (TextureHandle t = textures(world).get(m.main_texture)) {
      Vec3 sum{0, 0, 0};
      for (int y = 0; y < t->height; ++y) {
        for (int x = 0; x < t->width; ++x) {
          const Color p = t->pixel(x, y);
          sum += Vec3{p.r, p.g, p.b};
        }
      }
      rgb *= sum / static_cast<float>(std::max(1, t->width * t->height));
    }
  }
  return rgb;
}

struct Expected {
  std::vector<Vec3> floors;  // chroma of every large flat surface
  Vec3 wall{0, 0, 0};        // chroma of the material that fills most of the tall pieces' volume
  Rect clock;                // pixels, origin bottom left
  Color clock_colour;
  Vec3 shirt{0, 0, 0};       // chroma of the runner's torso
  Rect jump_button;          // pixels, origin bottom left
};

Expected expected_of_first_level(World& world) {
  content::register_procedural_assets(world);
  content::register_scenes(world.scenes());
  game::choose_joystick_controls(world.prefs());  // what the game does on a first level start
  EXPECT_TRUE(world.load_scene_now(content::kFirstLevelIndex));
  world.settle();
  Expected e;
  std::map<std::size_t, float> wall_votes;  // by the volume the tall pieces fill
  std::vector<Material> wall_materials;
  for (MeshRenderer* r : world.system<Visibility>().renderers()) {
    if (!r->live() || !r->mesh) continue;
    const Bounds b = r->world_bounds();
    const Vec3 size = b.size();
    if (size.y < 0.3f && size.x * size.z > 4) {
      for (std::size_t i = 0; i < r->mesh->submesh_count(); ++i) {
        e.floors.push_back(chroma(surface_colour(world, r->material_for_submesh(i))));
      }
    }
    if (size.y > 1.5f) {
      const Material& m = r->material_for_submesh(0);
      auto it = std::find(wall_materials.begin(), wall_materials.end(), m);
      if (it == wall_materials.end()) it = wall_materials.insert(wall_materials.end(), m);
      wall_votes[static_cast<std::size_t>(it - wall_materials.begin())] += size.x * size.y * size.z;
    }
  }
  if (!wall_votes.empty()) {
    const auto most = std::max_element(wall_votes.begin(), wall_votes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    e.wall = chroma(surface_colour(world, wall_materials[most->first]));
  }
  if (const Object* torso = world.find("maze_tulow")) {
    e.shirt = chroma(surface_colour(world, torso->get<MeshRenderer>()->material_for_submesh(0)));
  }
  for (const UiItem& item : collect_ui(world, {1280, 720})) {
    if (item.object->name == "TimerText" && item.text) {
      e.clock = item.pixels;
      e.clock_colour = item.text->color;
    }
    if (item.object->name == "Jump_Joy") e.jump_button = item.pixels;
  }
  return e;
}

constexpr float kChromaTolerance = 0.05f;

class WindowScreenshot : public testing::WorldTest {};

TEST_F(WindowScreenshot, TheFirstLevelShowsItsFloorWallsRunnerAndInterface) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  const Expected expected = expected_of_first_level(world);
  ASSERT_FALSE(expected.floors.empty()) << "the first level has no floor";
  ASSERT_NE(expected.wall, (Vec3{0, 0, 0})) << "the first level has no walls";
  ASSERT_GT(expected.clock.width, 0) << "the first level has no TimerText label";

  testing::TempDir dir;
  const auto shot = dir / "shot.png";
  // Under the sanitizers the window run checks everything but leaks: the software GL driver
  // leaves allocations behind when it is unloaded at exit, and once unloaded LeakSanitizer cannot
  // name it to suppress them. The other sanitizer options the test run was given still hold.
  const std::string command = std::string(hm::testing::kWindowRunPrefix) + "timeout 120 '" + HM_BINARY +
                              "' --level 1 --windowed 1280x720 --frames 90 --screenshot '" + shot.string() + "' --store '" +
                              (dir / "store.sqlite").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing::read_file(dir / "out.txt");

  const auto loaded = testing::load_png(shot);
  ASSERT_TRUE(loaded) << "not a PNG: " << stbi_failure_reason();
  const Picture& pic = *loaded;
  ASSERT_EQ(pic.width, 1280);
  ASSERT_EQ(pic.height, 720);

  // Each pixel goes to the nearest expected surface colour, if it is near any; floors and walls
  // must each own a fair part of the picture.
  const Rect whole{0, 0, 1280, 720};
  auto nearest_is = [&](bool want_wall) {
    return [&, want_wall](Vec3 p) {
      if (p.r + p.g + p.b < 0.06f) return false;  // too dark to tell
      const Vec3 c = chroma(p);
      float best_floor = 1e9f;
      for (const Vec3& f : expected.floors) best_floor = std::min(best_floor, glm::length(c - f));
      const float wall = glm::length(c - expected.wall);
      return want_wall ? (wall < kChromaTolerance && wall < best_floor) : (best_floor < kChromaTolerance && best_floor <= wall);
    };
  };
  EXPECT_GT(pic.share(whole, nearest_is(false)), 0.1f) << "the floor is not in the picture";
  EXPECT_GT(pic.share(whole, nearest_is(true)), 0.1f) << "no wall in the picture";

  // The clock label has text of its colour on it; the same area just below has far less.
  const Vec3 ink{expected.clock_colour.r, expected.clock_colour.g, expected.clock_colour.b};
  auto inked = [&](Vec3 p) { return glm::length(p - ink) < 0.15f; };
  const Rect& clock = expected.clock;
  const float on_label = pic.share(clock, inked);
  EXPECT_GT(on_label, 0.03f) << "the clock region shows no text";
  EXPECT_LT(pic.share({clock.x, clock.y - clock.height, clock.width, clock.height}, inked), on_label / 4);

  // The runner stands in front of the camera in its shirt colour. The camera looks down on it from
  // well above the walls, so the shirt covers about 0.2 % of the picture (some 1,800 pixels).
  ASSERT_NE(expected.shirt, (Vec3{0, 0, 0})) << "the first level has no runner";
  auto shirt = [&](Vec3 p) { return p.r + p.g + p.b > 0.15f && glm::length(chroma(p) - expected.shirt) < kChromaTolerance; };
  EXPECT_GT(pic.share(whole, shirt), 0.001f) << "the runner is not in the picture";

  // The jump button is a light disc over the scene.
  ASSERT_GT(expected.jump_button.width, 0) << "the first level has no jump button";
  auto light = [](Vec3 p) { return (p.r + p.g + p.b) / 3 > 0.6f; };
  EXPECT_GT(pic.share(expected.jump_button, light), 0.4f) << "the jump button is not drawn";
}

}  // namespace
}  // namespace hm
