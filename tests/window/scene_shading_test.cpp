// The scene's shading in the real window (Xvfb in CI), read back from screenshots: colours per
// vertex, the sight cut through faded walls, the blob shadows below shadow casters, and fog
// over both. Each scene is small and lit by nothing but its own colours (emission 1) unless
// the case is about light, so that a pixel's colour says exactly which surface it shows.
// Set HM_SHADING_DIR to keep the pictures for a look.
#ifdef HM_HAS_WINDOW
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "content/procedural/meshes.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/faded_occluder.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shadow_caster.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "prefs/temp_dir.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

using testing::Picture;

constexpr int kWidth = 640, kHeight = 480;
const Vec2 kScreen{kWidth, kHeight};

bool near(Vec3 a, Vec3 b, float tolerance = 0.06f) { return glm::length(a - b) < tolerance; }
Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

class SceneShading : public testing::WorldTest {
protected:
  // One window for every case: a second one opened in the same process right after the first
  // closed sometimes finds no display under Xvfb.
  static inline std::unique_ptr<FrontEnd> front;
  testing::TempDir temp;
  std::filesystem::path dir = std::getenv("HM_SHADING_DIR") ? std::filesystem::path(std::getenv("HM_SHADING_DIR")) : temp.path();
  MeshHandle box_mesh = std::make_shared<Mesh>(content::procedural::make_box());
  Camera* view = nullptr;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
    if (!front && testing::hold_video_system()) {
      front = open_window({.width = kWidth, .height = kHeight, .fullscreen = false, .vsync = false});
    }
    ASSERT_TRUE(front) << "no window";
    box_mesh->changed();
  }
  static void TearDownTestSuite() { front.reset(); }

  // Loads a scene of its own, built by `build`: a fresh one resets fog and the sight cut.
  void show(const std::function<void()>& build) {
    ++scene_;
    world.scenes().add(scene_, "shading" + std::to_string(scene_), [build](World&) { build(); });
    ASSERT_TRUE(world.load_scene_now(scene_));
  }
  int scene_ = 0;

  // A flat-coloured box (lit by nothing), with a collider when it is to stand on.
  MeshRenderer& box(const char* name, Vec3 centre, Vec3 size, Color color, bool solid = false, MeshHandle mesh = nullptr) {
    Object& o = world.create(name);
    o.transform.local_position = centre;
    o.transform.local_scale = size;
    auto& r = o.add<MeshRenderer>();
    r.mesh = mesh ? mesh : box_mesh;
    r.material().color = color;
    r.material().emission = 1;
    r.is_static = true;
    if (solid) o.add<BoxCollider>();
    return r;
  }
  Camera& camera(Vec3 position, Vec3 euler, Color background = {0, 0, 0, 1}) {
    Object& o = world.create("Camera");
    o.tag = "MainCamera";
    o.transform.local_position = position;
    o.transform.set_local_euler_angles(euler);
    view = &o.add<Camera>();
    view->background = background;
    return *view;
  }
  std::optional<Picture> shoot(const std::string& name, int frames = 3) {
    for (int f = 0; f < frames; ++f) {
      front->begin_frame(world);
      world.step_frame(1.0f / 60.0f);
      front->end_frame(world);
    }
    const auto file = dir / (name + ".png");
    if (!front->save_screenshot(file)) return std::nullopt;
    return testing::load_png(file);
  }
  // Where a world point lands on the screen, in pixels from the bottom left.
  Vec2 pixel(Vec3 world_point) const {
    const Vec3 p = view->world_to_screen_point(world_point, kScreen);
    return {p.x, p.y};
  }
  // The square of `half` pixels each way round a world point.
  Rect around(Vec3 world_point, float half) const {
    const Vec2 p = pixel(world_point);
    return {p.x - half, p.y - half, half * 2, half * 2};
  }
  static float share_near(const Picture& pic, const Rect& r, Color c, float tolerance = 0.08f) {
    return pic.share(r, [&](Vec3 p) { return near(p, rgb(c), tolerance); });
  }
};

// A second World made where the first one was, drawn by the same window, shows its own kept
// batches: the window must not take the first World's for them.
TEST_F(SceneShading, ANewWorldAtTheSameAddressDrawsItsOwnScene) {
  alignas(World) unsigned char storage[sizeof(World)];
  Rect middle{};  // where the box shows, taken while its World's camera still exists
  const auto picture_of = [&](Color colour) {
    World* w = new (storage) World(prefs);
    Object& cam = w->create("Camera");
    cam.tag = "MainCamera";
    cam.transform.local_position = {0, 0, -3};
    view = &cam.add<Camera>();
    view->background = {0, 0, 0, 1};
    Object& o = w->create("Box");
    auto& r = o.add<MeshRenderer>();
    r.mesh = box_mesh;
    r.material().color = colour;
    r.material().emission = 1;
    r.is_static = true;
    for (int f = 0; f < 2; ++f) {
      front->begin_frame(*w);
      w->step_frame(1.0f / 60.0f);
      front->end_frame(*w);
    }
    const auto file = dir / "same_address.png";
    std::optional<Picture> pic;
    if (front->save_screenshot(file)) pic = testing::load_png(file);
    middle = around({0, 0, 0}, 10);
    view = nullptr;
    w->~World();
    return pic;
  };
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  const auto first = picture_of(red);
  const auto second = picture_of(blue);
  ASSERT_TRUE(first && second);
  EXPECT_GT(share_near(*first, middle, red, 0.02f), 0.99f);
  EXPECT_GT(share_near(*second, middle, blue, 0.02f), 0.99f) << "the first World's box";
}

// ---- colours per vertex ----

// Two quads side by side facing the camera (−z), the left one's corners in `left`, the right
// one's in `right`; an empty colour list leaves the mesh without colours.
MeshHandle two_quads(std::optional<Color> left, std::optional<Color> right) {
  auto m = std::make_shared<Mesh>();
  m->add_quad({-1, -0.5f, 0}, {-1, 0.5f, 0}, {0, 0.5f, 0}, {0, -0.5f, 0});
  m->add_quad({0, -0.5f, 0}, {0, 0.5f, 0}, {1, 0.5f, 0}, {1, -0.5f, 0});
  if (left || right) {
    for (std::size_t i = 0; i < m->vertices.size(); ++i) {
      m->colors.push_back(i < 4 ? left.value_or(Color::white()) : right.value_or(Color::white()));
    }
  }
  m->changed();
  return m;
}

TEST_F(SceneShading, VertexColoursMultiplyTheMaterialColour) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  struct Case {
    const char* name;
    Color material;
    std::optional<Color> left, right;
    Color shown_left, shown_right;
  };
  const Case cases[] = {
      {"white material, red and blue corners", Color::white(), red, blue, red, blue},
      {"grey material, red corners", grey, red, std::nullopt, {0.5f, 0, 0, 1}, grey},
      {"no colours: the material alone", {0.2f, 0.8f, 0.3f, 1}, std::nullopt, std::nullopt, {0.2f, 0.8f, 0.3f, 1},
       {0.2f, 0.8f, 0.3f, 1}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show([&] {
      camera({0, 0, -3}, {0, 0, 0});
      box("Quads", {0, 0, 0}, {1, 1, 1}, c.material, false, two_quads(c.left, c.right));
    });
    const auto pic = shoot("vertex_colours_" + std::to_string(index++));
    ASSERT_TRUE(pic) << stbi_failure_reason();
    EXPECT_GT(share_near(*pic, around({-0.5f, 0, 0}, 20), c.shown_left, 0.03f), 0.95f);
    EXPECT_GT(share_near(*pic, around({0.5f, 0, 0}, 20), c.shown_right, 0.03f), 0.95f);
  }
}

// A corner darker than the others shades the quad in a gradient: the colour is interpolated.
TEST_F(SceneShading, VertexColoursBlendAcrossATriangle) {
  auto m = std::make_shared<Mesh>();
  m->add_quad({-1, -0.5f, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}, {1, -0.5f, 0});
  m->colors = {{0.2f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.2f, 1}, Color::white(), Color::white()};
  m->changed();
  show([&] {
    camera({0, 0, -3}, {0, 0, 0});
    box("Gradient", {0, 0, 0}, {1, 1, 1}, Color::white(), false, m);
  });
  const auto pic = shoot("vertex_colour_gradient");
  ASSERT_TRUE(pic);
  const float left = pic->at(static_cast<int>(pixel({-0.8f, 0, 0}).x), kHeight / 2).r;
  const float middle = pic->at(static_cast<int>(pixel({0, 0, 0}).x), kHeight / 2).r;
  const float right = pic->at(static_cast<int>(pixel({0.8f, 0, 0}).x), kHeight / 2).r;
  EXPECT_NEAR(left, 0.2f + 0.8f * 0.1f, 0.04f);
  EXPECT_NEAR(middle, 0.6f, 0.04f);
  EXPECT_NEAR(right, 0.2f + 0.8f * 0.9f, 0.04f);
}

// ---- the sight cut ----

const Color kWall{0.55f, 0.35f, 0.2f, 1}, kRunner{1, 0, 1, 1}, kFloor{0.2f, 0.6f, 0.25f, 1};

class SightCut : public SceneShading {
protected:
  const Vec3 target{0, 0.9f, 0};
  // A runner (magenta) on a floor, a wall between it and the camera, another wall behind it.
  void stage(float amount, bool enabled, bool fade_far_wall = false, bool moving = false) {
    show([=, this] { build(amount, enabled, fade_far_wall, moving); });
  }
  void build(float amount, bool enabled, bool fade_far_wall, bool moving) {
    camera({0, 4, -7}, {25, 0, 0});
    box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}, kFloor);
    box("Runner", target, {0.6f, 1.8f, 0.6f}, kRunner);
    MeshRenderer& near_wall = box("NearWall", {0, 1.5f, -2.5f}, {8, 3, 0.5f}, kWall);
    MeshRenderer& far_wall = box("FarWall", {0, 2, 1}, {8, 4, 0.5f}, kWall);
    near_wall.is_static = !moving;
    if (amount >= 0) near_wall.object().add<FadedOccluder>().amount = amount;
    if (fade_far_wall) far_wall.object().add<FadedOccluder>().amount = 1;
    auto& sight = render_settings(world).sight;
    sight.enabled = enabled;
    sight.target = target;
    sight.radius = 1.2f;
  }
};

TEST_F(SightCut, TheRunnerShowsThroughAFadedWallByItsAmount) {
  struct Case {
    const char* name;
    float amount;  // below 0: no FadedOccluder at all
    bool enabled;
    float least, most;  // share of the runner's pixels seen through the wall
    bool moving = false;  // a wall drawn with the moving things, not in a kept batch
  };
  const Case cases[] = {
      {"cut away", 1, true, 0.9f, 1},
      {"half faded", 0.5f, true, 0.3f, 0.7f},
      {"amount 0", 0, true, 0, 0.02f},
      {"no FadedOccluder", -1, true, 0, 0.02f},
      {"sight switched off", 1, false, 0, 0.02f},
      {"a wall that may move, cut away", 1, true, 0.9f, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage(c.amount, c.enabled, false, c.moving);
    const auto pic = shoot(std::string("sight_") + c.name);
    ASSERT_TRUE(pic);
    const float seen = share_near(*pic, around(target, 6), kRunner);
    EXPECT_GE(seen, c.least);
    EXPECT_LE(seen, c.most);
    // Far from the sight line the wall stays whole whatever its amount.
    EXPECT_GT(share_near(*pic, around({3, 2, -2.75f}, 8), kWall), 0.95f);
  }
}

// The amount is read every frame: easing it on a wall in a kept batch opens and closes the cut
// without the batch being made again.
TEST_F(SightCut, FollowsTheAmountFromFrameToFrame) {
  stage(1, true);
  FadedOccluder* fade = world.find("NearWall")->get<FadedOccluder>();
  for (float amount : {1.0f, 0.0f, 1.0f}) {
    SCOPED_TRACE(amount);
    fade->amount = amount;
    const auto pic = shoot("sight_eased");
    ASSERT_TRUE(pic);
    const float seen = share_near(*pic, around(target, 6), kRunner);
    if (amount > 0) {
      EXPECT_GT(seen, 0.9f);
    } else {
      EXPECT_LT(seen, 0.02f);
    }
  }
}

// The cut stops at the target: a faded wall behind the runner stays whole around it.
TEST_F(SightCut, AFadedWallBeyondTheTargetIsNotCut) {
  stage(1, true, true);
  const auto pic = shoot("sight_far_wall");
  ASSERT_TRUE(pic);
  EXPECT_GT(share_near(*pic, around(target, 6), kRunner), 0.9f);
  // Beside the runner, within the cut's radius of the target but past it: the far wall.
  EXPECT_GT(share_near(*pic, around({0.45f, 1, 0.75f}, 4), kWall), 0.95f);
}

// ---- blob shadows ----

const Color kGround{0.8f, 0.8f, 0.8f, 1};

class BlobShadow : public SceneShading {
protected:
  // A floor to stand on; the caster is an object without a mesh of its own, so nothing of it
  // hides its shadow from the camera straight above.
  Object& caster(Vec3 at, float radius = 0.8f, float strength = 0.6f) {
    Object& o = world.create("Caster");
    o.transform.local_position = at;
    auto& s = o.add<ShadowCaster>();
    s.radius = radius;
    s.strength = strength;
    return o;
  }
  void floor() { box("Floor", {0, -0.1f, 0}, {30, 0.2f, 30}, kGround, true); }
  // Brightness at a world point, averaged over a few pixels.
  static float brightness(const Picture& pic, Vec2 p) {
    float sum = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) sum += pic.at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy).g;
    }
    return sum / 9;
  }
};

TEST_F(BlobShadow, ShrinksAndFadesWithHeight) {
  struct Case {
    const char* name;
    float height;
  };
  const Case cases[] = {{"standing", 0}, {"mid jump", 1.5f}, {"high", 3}, {"out of reach of the fade", 6}};
  float last_centre = 0, last_rim = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show([&] {
      camera({0, 10, 0}, {90, 0, 0});
      floor();
      caster({0, c.height, 0});
    });
    const auto pic = shoot(std::string("blob_") + c.name);
    ASSERT_TRUE(pic);
    const float centre = brightness(*pic, pixel({0, 0, 0}));
    const float rim = brightness(*pic, pixel({0.55f, 0, 0}));
    const float outside = brightness(*pic, pixel({1.5f, 0, 0}));
    EXPECT_NEAR(outside, kGround.g, 0.02f) << "beyond the disc the floor is untouched";
    if (c.height == 0) {
      EXPECT_NEAR(centre, kGround.g * (1 - 0.6f), 0.05f) << "full strength at the centre";
      EXPECT_LT(rim, kGround.g - 0.05f) << "the rim is in the disc";
    } else if (c.height < 5) {
      EXPECT_GT(centre, last_centre + 0.02f) << "fainter when higher";
      EXPECT_LT(centre, kGround.g - 0.02f) << "still there";
      EXPECT_GT(rim, last_rim) << "smaller when higher";
    } else {
      EXPECT_NEAR(centre, kGround.g, 0.02f) << "faded away";
    }
    last_centre = centre;
    last_rim = rim;
  }
}

// Beside a wall: the part of the disc under the wall is hidden by it, the wall's top and the
// face towards the camera stay as they are. On a wall's top near its edge: the disc stops at
// the edge instead of darkening the floor far below.
TEST_F(BlobShadow, NeitherThroughWallsNorPastTheEdgeOfAWallTop) {
  const Color wall{0.3f, 0.3f, 0.9f, 1};
  show([&] {
    camera({0, 10, -4}, {68, 0, 0});
    floor();
    box("Wall", {0.65f, 1, 0}, {0.6f, 2, 4}, wall, true);  // beside the first caster
    box("Block", {-3, 1, 0}, {2, 2, 2}, wall, true);       // the second caster stands at its far edge
    caster({0, 0, 0});
    caster({-3, 2, 0.8f});
  });
  const auto pic = shoot("blob_walls");
  ASSERT_TRUE(pic);
  // The wall top next to the first caster, within its disc's square.
  EXPECT_GT(share_near(*pic, around({0.65f, 2, 0}, 3), wall, 0.02f), 0.99f) << "a shadow on the wall's top";
  // On the block's top the second disc darkens; past the block's edge, where the disc would
  // hang in the air at the top's height, the floor seen there is untouched.
  EXPECT_LT(brightness(*pic, pixel({-3, 2, 0.7f})), wall.g * 0.8f);
  EXPECT_NEAR(brightness(*pic, pixel({-3, 2, 1.3f})), kGround.g, 0.02f) << "the disc hangs past the edge";
  // The floor on the first caster's open side is darkened.
  EXPECT_LT(brightness(*pic, pixel({-0.2f, 0, 0})), kGround.g - 0.1f);
}

// ---- fog ----

// Fog lays its colour over the far surfaces and takes the shadows with them: far away the floor
// shows the fog colour, shadow or not, while a near shadow still darkens.
TEST_F(BlobShadow, FogCoversFarSurfacesAndTheirShadows) {
  const Color fog_colour{0.7f, 0.4f, 0.2f, 1};
  show([&] {
    auto& fog = render_settings(world).fog;
    fog.enabled = true;
    fog.color = fog_colour;
    fog.start = 4;
    fog.end = 14;
    camera({0, 3, -6}, {12, 0, 0}, fog_colour);
    floor();
    caster({0, 0, 0});
    caster({0, 0, 13});
  });
  const auto pic = shoot("blob_fog");
  ASSERT_TRUE(pic);
  EXPECT_GT(share_near(*pic, around({0, 0, 13}, 3), fog_colour, 0.02f), 0.99f) << "a shadow through the fog";
  EXPECT_GT(share_near(*pic, around({3, 0, 13}, 3), fog_colour, 0.02f), 0.99f) << "far floor not fogged";
  const float near_shadow = BlobShadow::brightness(*pic, pixel({0, 0, 0}));
  const float near_floor = BlobShadow::brightness(*pic, pixel({2.5f, 0, 0}));
  EXPECT_LT(near_shadow, near_floor - 0.08f);
}

// A map camera straight above the maze (orthographic, far up) draws without fog: by distance
// from it the whole floor would be fog.
TEST_F(BlobShadow, AnOrthographicMapCameraSeesNoFog) {
  show([&] {
    auto& fog = render_settings(world).fog;
    fog.enabled = true;
    fog.color = {0.7f, 0.4f, 0.2f, 1};
    fog.start = 18;
    fog.end = 60;
    Camera& map = camera({0, 60, 0}, {90, 0, 0});
    map.set_orthographic(true);
    map.orthographic_size = 5;
    map.far_clip = 200;
    floor();
  });
  const auto pic = shoot("fog_map");
  ASSERT_TRUE(pic);
  EXPECT_GT(share_near(*pic, {0, 0, kWidth, kHeight}, kGround, 0.02f), 0.99f);
}

}  // namespace
}  // namespace hm
#endif
