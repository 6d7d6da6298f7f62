// The pickups in the real window: the cut gem, the shield and the bolt each in its own colour,
// faceted (many shades across one shape) and shiny (a highlight far brighter than its body);
// and a gem being taken, with its sparks thrown all round it and its points over it. Set
// HM_PICKUP_SHOT_DIR to keep the pictures (pickups_row.png, pickups_burst.png) for a look.
#ifdef HM_HAS_WINDOW
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "content/level/level_pickups.hpp"
#include "content/procedural/assets.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "platform/ui/world_anchor.hpp"
#include "prefs/temp_dir.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
const Color kBackground{0.1f, 0.12f, 0.18f, 1};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Vec3 at(int x, int y) const {  // y from the top
    const unsigned char* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    return Vec3{p[0], p[1], p[2]} / 255.0f;
  }
};

float brightness(Vec3 c) { return (c.r + c.g + c.b) / 3; }

// What a square of the picture round a point holds: the pixels of one colour family (`hue`
// picks the channel that must lead), how many distinct shades they come in, and the brightest
// pixel against their mean.
struct Patch {
  int family = 0;
  std::size_t shades = 0;
  float mean = 0, brightest = 0;
};

Patch patch(const Picture& pic, Vec2 centre, int half, int hue) {
  Patch p;
  std::set<int> shades;
  float sum = 0;
  for (int y = static_cast<int>(centre.y) - half; y < static_cast<int>(centre.y) + half; ++y) {
    for (int x = static_cast<int>(centre.x) - half; x < static_cast<int>(centre.x) + half; ++x) {
      if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) continue;
      const Vec3 c = pic.at(x, y);
      p.brightest = std::max(p.brightest, brightness(c));
      const float lead = c[hue];
      const float others = (c.r + c.g + c.b - lead) / 2;
      if (lead < 0.25f || lead < others * 1.4f) continue;
      ++p.family;
      sum += brightness(c);
      shades.insert(static_cast<int>(brightness(c) * 20));
    }
  }
  p.shades = shades.size();
  p.mean = p.family ? sum / static_cast<float>(p.family) : 0;
  return p;
}

void scene(World& world, bool burst) {
  content::register_procedural_assets(world);
  render_settings(world).ambient = {0.45f, 0.47f, 0.55f, 1};
  Object& floor = world.create("Floor");
  floor.transform.local_scale = {40, 1, 40};
  auto& ground = floor.add<MeshRenderer>();
  ground.mesh = meshes(world).get(content::asset::kPlane);
  ground.material().color = {0.42f, 0.4f, 0.38f, 1};
  Object& sun = world.create("Sun");
  sun.transform.set_local_euler_angles({45, 150, 0});
  sun.add<DirectionalLight>();
  Object& cam = world.create("Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = {0, 2.1f, 4.6f};
  cam.transform.set_local_euler_angles({12, 180, 0});
  auto& view = cam.add<Camera>();
  view.field_of_view = 32;
  view.background = kBackground;
  Object& root = world.create("Pickups");
  Object& labels = content::pickup_labels(world);
  if (burst) {
    content::pickup_object(world, root, content::PickupKind::Gem, {0, 1, 0}, labels);
  } else {
    content::pickup_object(world, root, content::PickupKind::Gem, {-1.5f, 1, 0}, labels);
    content::pickup_object(world, root, content::PickupKind::Shield, {0, 1, 0}, labels);
    content::pickup_object(world, root, content::PickupKind::Speed, {1.5f, 1, 0}, labels);
  }
}

class PickupLookWindow : public testing::WorldTest {
protected:
  std::unique_ptr<FrontEnd> front;
  testing::TempDir temp;
  std::filesystem::path dir =
      std::getenv("HM_PICKUP_SHOT_DIR") ? std::filesystem::path(std::getenv("HM_PICKUP_SHOT_DIR")) : temp.path();

  bool open() {
    if (!testing::hold_video_system()) return false;
    front = open_window({.width = kWidth, .height = kHeight, .fullscreen = false, .vsync = false});
    return front != nullptr;
  }
  bool show(int build_index, bool burst) {
    world.scenes().add(build_index, "pickups" + std::to_string(build_index), [burst](World& w) { scene(w, burst); });
    return world.load_scene_now(build_index);
  }
  void frames(int n) {
    for (int f = 0; f < n; ++f) {
      front->begin_frame(world);
      world.step_frame(1.0f / 60.0f);
      front->end_frame(world);
    }
  }
  std::optional<Picture> shoot(const char* name) {
    const auto file = dir / name;
    EXPECT_TRUE(front->save_screenshot(file));
    auto png = testing::load_png(file);
    if (!png) return std::nullopt;
    return Picture{png->width, png->height, std::move(png->rgb)};
  }
  // Where the camera sees a world point, in picture pixels from the top left.
  Vec2 on_screen(Vec3 p) {
    const Vec3 s = main_camera(world)->world_to_screen_point(p, {kWidth, kHeight});
    return {s.x, static_cast<float>(kHeight) - s.y};
  }
};

TEST_F(PickupLookWindow, GemsReadAsShinyFacetedStonesAndATakenGemBursts) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  ASSERT_TRUE(open()) << "no window";

  ASSERT_TRUE(show(1, false));
  frames(20);
  const auto row = shoot("pickups_row.png");
  ASSERT_TRUE(row) << "no picture";
  struct Expect {
    const char* name;
    float x;
    int hue;  // 0 red, 1 green, 2 blue
  };
  for (const Expect& e : {Expect{"gem", -1.5f, 0}, Expect{"shield", 0, 2}, Expect{"speed", 1.5f, 0}}) {
    const Vec2 centre = on_screen({e.x, 1, 0});
    const int half = static_cast<int>(0.5f * glm::length(on_screen({e.x + 1, 1, 0}) - centre));
    const Patch p = patch(*row, centre, half, e.hue);
    EXPECT_GT(p.family, 1500) << e.name << ": too little of its colour";
    EXPECT_GE(p.shades, 6u) << e.name << ": too few shades for a faceted stone";
    EXPECT_GT(p.brightest, p.mean + 0.3f) << e.name << ": no highlight";
  }

  // A gem being taken: its burst goes on, as the gem does it, and a fifth of a second later
  // the sparks are all round it and its points over it.
  ASSERT_TRUE(show(2, true));
  frames(20);
  Object* gem = world.find("Gem");
  ASSERT_NE(gem, nullptr);
  gem->children().front()->set_active(true);
  frames(12);
  const auto taken = shoot("pickups_burst.png");
  ASSERT_TRUE(taken) << "no picture";
  const Vec2 centre = on_screen({0, 1, 0});
  const float unit = glm::length(on_screen({1, 1, 0}) - centre);  // pixels per world unit there
  std::array<int, 8> sectors{};
  for (int y = 0; y < taken->height; ++y) {
    for (int x = 0; x < taken->width; ++x) {
      const Vec2 d = Vec2{x, y} - centre;
      const float r = glm::length(d);
      if (r < 0.5f * unit || r > 2.0f * unit) continue;  // outside the gem itself
      if (brightness(taken->at(x, y)) < 0.65f) continue;
      const float angle = std::atan2(d.y, d.x) + 3.14159265f;
      ++sectors[static_cast<std::size_t>(angle / (2 * 3.14159265f) * 8) % 8];
    }
  }
  int lit = 0;
  for (int s : sectors) lit += s >= 6;
  EXPECT_GE(lit, 5) << "the sparks are not spread round the gem";
  // The "+5" in gold over the gem, where its anchor has risen to.
  Object* pin = world.find("PickupText");
  ASSERT_NE(pin, nullptr);
  const auto* anchor = pin->get<WorldAnchor>();
  const Vec2 over = on_screen(anchor->target->transform.position() + anchor->offset);
  int gold = 0;
  for (int y = static_cast<int>(over.y) - 30; y < static_cast<int>(over.y) + 30; ++y) {
    for (int x = static_cast<int>(over.x) - 40; x < static_cast<int>(over.x) + 40; ++x) {
      const Vec3 c = taken->at(x, y);
      if (c.r > 0.8f && c.g > 0.6f && c.b < 0.5f) ++gold;
    }
  }
  EXPECT_GT(gold, 60) << "no points over the gem";
}

}  // namespace
}  // namespace hm
#endif
