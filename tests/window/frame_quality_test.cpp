// The window's frame settings in the real window, under a display (Xvfb in CI): anti-aliasing
// smooths a slanted edge and leaves flat colour alone; a render scale below 1 keeps the
// screenshot at the window's size, the 3D picture where it was (so that what a tap's ray hits
// is what the player sees there) and the interface pixel for pixel as sharp as at full scale.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/procedural/meshes.hpp"
#include "platform/core/object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "platform/ui/widgets.hpp"
#include "prefs/temp_dir.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

using testing::Picture;

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kBackground = 0.1f;

float brightness(Vec3 p) { return (p.r + p.g + p.b) / 3; }

// A white square (a thin box) tilted 20 degrees on a dark background, unlit, and a label in the top left corner.
class FrameQuality : public testing::WorldTest {
protected:
  testing::TempDir dir;
  Object* box = nullptr;
  Camera* camera = nullptr;

  FrameQuality() {
    Object& cam = world.create("Camera");
    cam.tag = "MainCamera";
    camera = &cam.add<Camera>();
    camera->background = {kBackground, kBackground, kBackground, 1};
    render_settings(world).sky.enabled = false;
    box = &world.create("Box");
    box->transform.set_position({0.3f, -0.2f, 6});
    box->transform.set_local_euler_angles({0, 0, 20});
    auto& r = box->add<MeshRenderer>();
    r.mesh = std::make_shared<Mesh>(content::procedural::make_box({2, 2, 0.01f}));
    r.mesh->changed();
    r.material(0).color = Color::white();
    r.material(0).emission = 1;
    Object& canvas = world.create("Canvas");
    canvas.add<Canvas>();
    Object& label = world.create("Label", &canvas);
    auto& layout = label.add<RectLayout>();
    layout.anchor_min = layout.anchor_max = {0, 1};
    layout.pivot = {0, 1};
    layout.offset = {20, -20};
    layout.size = {300, 60};
    auto& text = label.add<Text>();
    text.text = "Sharp 0:00:42";
    text.font_size = 30;
    text.align = TextAlign::Left;
    world.settle();
  }

  // The picture of a few frames drawn with `options`.
  Picture picture(WindowOptions options, const std::string& name) {
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    auto front = open_window(options);
    if (!front) {
      ADD_FAILURE() << "no window";
      return {};
    }
    for (int i = 0; i < 3; ++i) {
      if (!front->begin_frame(world)) break;
      front->finish_input(world);
      world.step_frame(1.0f / 60.0f);
      front->end_frame(world);
    }
    const auto file = std::getenv("HM_KEEP_SHOTS") ? std::filesystem::path("/tmp/frame_m") / (name + ".png") : dir / (name + ".png");
    EXPECT_TRUE(front->save_screenshot(file));
    auto pic = testing::load_png(file);
    if (!pic) {
      ADD_FAILURE() << "not a PNG: " << file;
      return {};
    }
    return *pic;
  }
};

// Along the rows through the middle of the box: how many cross its right edge with a pixel
// between dark and white, and where the edge lies (the sum of the rows' coverage).
struct EdgeRows {
  int rows = 0, blended = 0;
  float coverage = 0;  // white pixels, partial ones in part
  int unclean_flat = 0;  // pixels well inside or well outside the box that are not their colour
};

EdgeRows right_edge(const Picture& pic, Vec2 centre) {
  EdgeRows e;
  for (int y = static_cast<int>(centre.y) - 60; y <= static_cast<int>(centre.y) + 60; ++y) {
    ++e.rows;
    bool blended = false;
    int first_dark = -1;
    for (int x = static_cast<int>(centre.x); x < pic.width; ++x) {
      const float b = brightness(pic.at(x, y));
      const float cover = (b - kBackground) / (1 - kBackground);
      e.coverage += std::clamp(cover, 0.0f, 1.0f);
      if (cover > 0.15f && cover < 0.85f) blended = true;
      if (first_dark < 0 && cover < 0.02f) first_dark = x;
    }
    e.blended += blended ? 1 : 0;
    // Flat colour stays flat: inside the box (up to 6 pixels before the edge) and beyond it.
    for (int x = static_cast<int>(centre.x); x < pic.width; ++x) {
      const float b = brightness(pic.at(x, y));
      const bool inside = first_dark >= 0 && x < first_dark - 6, outside = first_dark >= 0 && x > first_dark + 6;
      if ((inside && b < 0.995f) || (outside && std::fabs(b - kBackground) > 0.005f)) ++e.unclean_flat;
    }
  }
  return e;
}

struct AaCase {
  const char* name;
  AntiAliasing mode;
  int samples;
  bool smooth;
};

void PrintTo(const AaCase& c, std::ostream* out) { *out << c.name; }

class AntiAliasingModes : public FrameQuality, public ::testing::WithParamInterface<AaCase> {};

TEST_P(AntiAliasingModes, SmoothASlantedEdgeAndNothingElse) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  ASSERT_TRUE(hm::testing::hold_video_system()) << SDL_GetError();
  const AaCase& c = GetParam();
  const Picture off = picture({.antialiasing = AntiAliasing::Off}, "off");
  const Picture pic = picture({.antialiasing = c.mode, .multisample = c.samples}, c.name);
  ASSERT_EQ(pic.width, kWidth);
  ASSERT_EQ(pic.height, kHeight);
  const Vec3 at = camera->world_to_screen_point(box->transform.position(), {kWidth, kHeight});
  const EdgeRows hard = right_edge(off, {at.x, at.y}), edge = right_edge(pic, {at.x, at.y});
  EXPECT_LT(hard.blended, hard.rows / 20) << "without anti-aliasing the edge is a stair of whole pixels";
  if (c.smooth) {
    EXPECT_GT(edge.blended, edge.rows / 2) << "most rows cross the edge through a blended pixel";
  } else {
    EXPECT_LT(edge.blended, edge.rows / 20);
  }
  // The edge stays where it is: the same white in each row, give or take a pixel on average.
  EXPECT_NEAR(edge.coverage / static_cast<float>(edge.rows), hard.coverage / static_cast<float>(hard.rows), 1.0f);
  EXPECT_EQ(edge.unclean_flat, 0) << "flat colour away from the edge is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Modes, AntiAliasingModes,
                         ::testing::Values(AaCase{"off", AntiAliasing::Off, 4, false},
                                           AaCase{"fxaa", AntiAliasing::Fxaa, 4, true},
                                           AaCase{"msaa4", AntiAliasing::Msaa, 4, true}),
                         [](const ::testing::TestParamInfo<AaCase>& p) { return std::string(p.param.name); });

// Pixels of `a` and `b` in `r` that differ by more than `tolerance` in any channel.
int differing(const Picture& a, const Picture& b, const Rect& r, float tolerance) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      const Vec3 d = glm::abs(a.at(x, y) - b.at(x, y));
      n += std::max({d.r, d.g, d.b}) > tolerance ? 1 : 0;
    }
  }
  return n;
}

// Where the white pixels are: their centre and how many.
struct WhiteArea {
  Vec2 centre{0, 0};
  float pixels = 0;
};

WhiteArea white_area(const Picture& pic) {
  WhiteArea w;
  Vec2 sum{0, 0};
  for (int y = 0; y < pic.height - 120; ++y) {  // below the label
    for (int x = 0; x < pic.width; ++x) {
      float cover = std::clamp((brightness(pic.at(x, y)) - kBackground) / (1 - kBackground), 0.0f, 1.0f);
      if (cover < 0.02f) cover = 0;  // the background, give or take its rounding to bytes
      w.pixels += cover;
      sum += Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} * cover;
    }
  }
  if (w.pixels > 0) w.centre = sum / w.pixels;
  return w;
}

TEST_F(FrameQuality, ARenderScaleStretchesTheSceneAndKeepsTheInterfaceSharp) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  ASSERT_TRUE(hm::testing::hold_video_system()) << SDL_GetError();
  const Picture full = picture({.antialiasing = AntiAliasing::Off}, "full");
  const Vec3 projected = camera->world_to_screen_point(box->transform.position(), {kWidth, kHeight});
  const WhiteArea whole = white_area(full);
  const Rect label{0, kHeight - 100.0f, 340, 100};
  ASSERT_GT(full.share(label, [](Vec3 p) { return brightness(p) > 0.9f; }), 0.02f) << "the label is drawn";
  for (const auto& [name, options] : {std::pair{"0.75", WindowOptions{.antialiasing = AntiAliasing::Off, .render_scale = 0.75f}},
                                      std::pair{"0.5 with fxaa", WindowOptions{.antialiasing = AntiAliasing::Fxaa, .render_scale = 0.5f}},
                                      std::pair{"0.6 with msaa", WindowOptions{.antialiasing = AntiAliasing::Msaa, .multisample = 4, .render_scale = 0.6f}}}) {
    SCOPED_TRACE(name);
    const Picture pic = picture(options, std::string("scaled ") + name);
    ASSERT_EQ(pic.width, kWidth) << "screenshots are the window's size";
    ASSERT_EQ(pic.height, kHeight);
    EXPECT_EQ(differing(full, pic, label, 1.5f / 255), 0) << "the interface is drawn at full size";
    const WhiteArea scaled = white_area(pic);
    EXPECT_NEAR(scaled.pixels, whole.pixels, whole.pixels * 0.01f) << "the box keeps its size";
    // Taps are turned into rays in the window's pixels: the box must be drawn where its
    // projection into the window's pixels says.
    EXPECT_LT(glm::length(scaled.centre - Vec2{projected.x, projected.y}), 1.0f);
    EXPECT_LT(glm::length(scaled.centre - whole.centre), 1.0f);
  }
}

}  // namespace
}  // namespace hm
#endif
