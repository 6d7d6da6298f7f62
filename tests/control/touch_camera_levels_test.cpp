// The map view of the eight levels, driven as a desktop player drives it: a script clicks the
// map button, then drags with a finger, turns the wheel and holds the arrows and +/− (the same
// path as the window's devices), far past every edge at every zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <variant>

#include "content/maze/level_targets.hpp"
#include "content/maze/maze_file.hpp"
#include "control/touch_camera.hpp"
#include "platform/core/object.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/interface_input.hpp"
#include "support/control_modes.hpp"

namespace {

using hm::testing::Mode;

std::string level_name(const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); }

// Pans in every direction, each far past the edges of the largest maze: the arrows held (alone
// and two at once) and one-finger drags across the screen.
std::string pans() {
  std::string s;
  for (const char* keys : {R"("right")", R"("up")", R"("left")", R"("down")", R"("up", "right")", R"("down", "left")"}) {
    s += std::string(R"({"hold": [)") + keys + R"(], "repeat": 400})" "\n";
  }
  for (const char* to : {R"("x": 1240, "y": 360)", R"("x": 40, "y": 360)", R"("x": 640, "y": 700)", R"("x": 640, "y": 20)"}) {
    for (int i = 0; i < 3; ++i) {
      s += R"({"touches": [{"id": 0, "phase": "began", "x": 640, "y": 360}]})" "\n";
      s += std::string(R"({"touches": [{"id": 0, "phase": "moved", )") + to + "}]}\n";
      s += R"({"touches": [{"id": 0, "phase": "ended"}]})" "\n";
    }
  }
  return s;
}

std::string map_script() {
  std::ostringstream s;
  s << R"({"click": "ButtonMap"})" "\n" << R"({"repeat": 3})" "\n";
  s << "# zoomed out as far as the level lets\n" << R"({"wheel": -40})" "\n" << R"({"repeat": 170})" "\n" << pans();
  s << "# zoomed in all the way\n" << R"({"hold": ["plus"], "repeat": 400})" "\n" << pans();
  s << "# in between\n" << R"({"wheel": 5})" "\n" << R"({"hold": ["keypad_minus"], "repeat": 60})" "\n" << pans();
  return s.str();
}

class MapOfLevel : public ::testing::TestWithParam<int> {
protected:
  hm::Harness h;
  hm::Object* rig = nullptr;
  hm::Camera* view = nullptr;

  void open_level() {
    hm::testing::prepare_levels(h, Mode::Joystick);
    ASSERT_TRUE(h.world().load_scene_now(GetParam()));
    rig = h.object("MapRig");
    ASSERT_NE(rig, nullptr);
    view = h.object("MapCamera")->get<hm::Camera>();
    ASSERT_NE(view, nullptr);
  }

  // Plays the script to its end, calling `each` after every frame.
  void play(const std::string& text, const std::function<void()>& each) {
    auto parsed = hm::parse_input_script(text, "map.jsonl");
    ASSERT_TRUE(std::holds_alternative<std::vector<hm::ScriptFrame>>(parsed)) << std::get<hm::ScriptError>(parsed).message;
    hm::ScriptPlayer player(std::get<std::vector<hm::ScriptFrame>>(parsed));
    bool more = true;
    h.automation = [&](hm::World& w) { more = player.apply(w); };
    while (more) {
      h.step();
      each();
    }
    h.automation = nullptr;
    if (player.failure()) FAIL() << player.failure()->message;
  }
};

TEST_P(MapOfLevel, OpensOverTheMazeZoomedOutToTheLevelsLimit) {
  open_level();
  const auto limits = game::map_limits(GetParam());
  ASSERT_TRUE(limits);
  auto maze = content::maze::load_level(GetParam());
  ASSERT_TRUE(maze.ok()) << maze.error().to_string();
  play(R"({"click": "ButtonMap"})" "\n" R"({"repeat": 2})" "\n", [] {});
  ASSERT_TRUE(rig->active_in_hierarchy());
  EXPECT_FLOAT_EQ(view->orthographic_size, limits->ortoStartValue);
  const hm::Vec3 at = rig->transform.position();
  EXPECT_GE(at.x, limits->x_min);
  EXPECT_LE(at.x, limits->x_max);
  EXPECT_GE(at.z, limits->z_min);
  EXPECT_LE(at.z, limits->z_max);
  // The whole maze is in the picture where the level's limit lets it be (the first level's is
  // too near for its length: there the picture holds its whole width and most of its length).
  const hm::Vec2 screen = h.input().screen_size;
  const bool fits = maze->max_z() - maze->min_z() <= 2 * limits->ortoStartValue;
  EXPECT_EQ(fits, GetParam() != 1);
  const float z_seen = std::min(maze->max_z() - maze->min_z(), 2 * limits->ortoStartValue) / 2 - 0.01f;
  for (const hm::Vec3 corner : {hm::Vec3{maze->min_x(), 0, at.z - z_seen}, hm::Vec3{maze->max_x(), 0, at.z + z_seen}}) {
    const hm::Vec3 p = view->world_to_screen_point(corner, screen);
    EXPECT_TRUE(p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y) << "(" << corner.x << ", " << corner.z << ") not in view";
  }
  if (fits) {
    for (const float z : {maze->min_z(), maze->max_z()}) {
      const hm::Vec3 p = view->world_to_screen_point({at.x, 0, z}, screen);
      EXPECT_TRUE(p.y >= 0 && p.y <= screen.y) << "the maze's end at z " << z << " is out of view";
    }
  }
}

TEST_P(MapOfLevel, NeverLeavesItsBordersOrZoomLimitsPannedAndPinchedEveryWay) {
  open_level();
  const auto limits = game::map_limits(GetParam());
  ASSERT_TRUE(limits);
  float x_lo = std::numeric_limits<float>::max(), x_hi = -x_lo, z_lo = x_lo, z_hi = -x_lo, size_lo = x_lo, size_hi = -x_lo;
  int between_pans = 0;
  hm::Vec3 last = rig->transform.position();
  int frame = 0;
  play(map_script(), [&] {
    ++frame;
    if (!rig->active_in_hierarchy()) return;
    const hm::Vec3 p = rig->transform.position();
    const float size = view->orthographic_size;
    ASSERT_TRUE(p.x >= limits->x_min && p.x <= limits->x_max && p.z >= limits->z_min && p.z <= limits->z_max)
        << "frame " << frame << ": the rig at (" << p.x << ", " << p.z << ") is outside the borders";
    ASSERT_EQ(p.y, 0) << "frame " << frame;
    ASSERT_TRUE(size >= game::TouchCamera::kMinOrthographicSize && size <= limits->ortoStartValue)
        << "frame " << frame << ": size " << size;
    x_lo = std::min(x_lo, p.x), x_hi = std::max(x_hi, p.x), z_lo = std::min(z_lo, p.z), z_hi = std::max(z_hi, p.z);
    size_lo = std::min(size_lo, size), size_hi = std::max(size_hi, size);
    if (p != last && size > size_lo + 1 && size < limits->ortoStartValue - 1) ++between_pans;
    last = p;
  });
  // Every border and both zoom limits were reached: the pans did go far past the edges.
  EXPECT_EQ(x_lo, limits->x_min);
  EXPECT_EQ(x_hi, limits->x_max);
  EXPECT_EQ(z_lo, limits->z_min);
  EXPECT_EQ(z_hi, limits->z_max);
  EXPECT_EQ(size_lo, game::TouchCamera::kMinOrthographicSize);
  EXPECT_EQ(size_hi, limits->ortoStartValue);
  EXPECT_GT(between_pans, 100) << "no pans at a zoom between the limits";
  auto* map = h.object("MapCamera")->get<game::TouchCamera>();
  EXPECT_TRUE(map->touching);
  EXPECT_TRUE(map->pinching);
}

TEST_P(MapOfLevel, ItsBorderRectangleLiesOverTheMaze) {
  // The rig is the point the view centres on: within the rectangle it is over the maze (to
  // within the cell the maze generator fits the grid by).
  const auto limits = game::map_limits(GetParam());
  ASSERT_TRUE(limits);
  auto maze = content::maze::load_level(GetParam());
  ASSERT_TRUE(maze.ok()) << maze.error().to_string();
  EXPECT_GE(limits->x_min, maze->min_x() - maze->cell);
  EXPECT_LE(limits->x_max, maze->max_x() + maze->cell);
  EXPECT_GE(limits->z_min, maze->min_z() - maze->cell);
  EXPECT_LE(limits->z_max, maze->max_z() + maze->cell);
  // The map camera's rectangle is the one the maze generator builds each level to.
  const content::maze::LevelTargets& t = content::maze::level_targets(GetParam());
  EXPECT_EQ(limits->x_min, t.x_min);
  EXPECT_EQ(limits->x_max, t.x_max);
  EXPECT_EQ(limits->z_min, t.z_min);
  EXPECT_EQ(limits->z_max, t.z_max);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, MapOfLevel, ::testing::Range(1, 9), level_name);

// The wheel, +/− and the arrows pan and zoom only while the map shows; before it opens and
// after it closes the arrows steer the runner and the wheel and +/− make no touch.
TEST(MapGestures, ActOnlyWhileTheMapShowsAndTheArrowsSteerAgainAfterItCloses) {
  hm::Harness h;
  hm::testing::prepare_levels(h, Mode::Joystick);
  ASSERT_TRUE(h.world().load_scene_now(3));
  hm::Object* rig = h.object("MapRig");
  hm::Camera* view = h.object("MapCamera")->get<hm::Camera>();
  hm::Input& in = h.input();
  auto steering = [&] { return hm::interface_input(h.world()).key_steering(in).keyboard; };
  struct Seen {
    int touches = 0;  // frames with any touch
    int steered = 0;  // frames the arrows steered the runner
  };
  auto play = [&](const std::string& text) {
    auto parsed = hm::parse_input_script(text, "gestures.jsonl");
    EXPECT_TRUE(std::holds_alternative<std::vector<hm::ScriptFrame>>(parsed));
    hm::ScriptPlayer player(std::get<std::vector<hm::ScriptFrame>>(parsed));
    Seen seen;
    bool more = true;
    h.automation = [&](hm::World& w) { more = player.apply(w); };
    while (more) {
      h.step();
      seen.touches += in.touches.empty() ? 0 : 1;
      seen.steered += steering() != hm::Vec2{0, 0} ? 1 : 0;
    }
    h.automation = nullptr;
    if (player.failure()) ADD_FAILURE() << player.failure()->message;
    return seen;
  };

  // Closed: the wheel and +/− do nothing at all; an arrow steers (and swipes).
  Seen seen = play(R"({"wheel": 3, "hold": ["plus", "keypad_minus"], "repeat": 20})" "\n" R"({"repeat": 10})" "\n");
  EXPECT_EQ(seen.touches, 0);
  EXPECT_FALSE(in.pan_zoom);
  seen = play(R"({"hold": ["right"], "repeat": 20})" "\n");
  EXPECT_EQ(seen.steered, 20);
  EXPECT_GT(seen.touches, 0) << "the arrow's swipe";
  play(R"({"repeat": 10})" "\n");

  // Open: the arrow pans the view its way and steers nothing; + zooms in, the wheel down out.
  play(R"({"click": "ButtonMap"})" "\n" R"({"repeat": 3})" "\n");
  ASSERT_TRUE(rig->active_in_hierarchy());
  EXPECT_TRUE(in.pan_zoom);
  const hm::Vec3 start = rig->transform.position();
  seen = play(R"({"hold": ["right"], "repeat": 20})" "\n");
  EXPECT_EQ(seen.steered, 0);
  EXPECT_GT(rig->transform.position().x, start.x) << "right shows more of the right";
  const float zoomed_out = view->orthographic_size;
  play(R"({"hold": ["plus"], "repeat": 20})" "\n");
  const float zoomed_in = view->orthographic_size;
  EXPECT_LT(zoomed_in, zoomed_out);
  play(R"({"wheel": -1})" "\n" R"({"repeat": 12})" "\n");
  EXPECT_GT(view->orthographic_size, zoomed_in);
  const hm::Vec3 before_arrows_up = rig->transform.position();
  play(R"({"hold": ["up"], "repeat": 20})" "\n");
  EXPECT_GT(rig->transform.position().z, before_arrows_up.z) << "up shows more of what lies ahead";

  // The close button still takes its click, with the gestures on; then the arrows steer again.
  play(R"({"click": "ButtonMap_Off"})" "\n" R"({"repeat": 3})" "\n");
  EXPECT_FALSE(rig->active_in_hierarchy());
  EXPECT_FALSE(in.pan_zoom);
  seen = play(R"({"hold": ["right"], "repeat": 20})" "\n");
  EXPECT_EQ(seen.steered, 20);
  const hm::Vec3 kept = rig->transform.position();
  seen = play(R"({"wheel": -3, "hold": ["minus"], "repeat": 20})" "\n" R"({"repeat": 10})" "\n");
  EXPECT_EQ(seen.touches, 0);
  // Opened again, the map is where it was left.
  play(R"({"click": "ButtonMap"})" "\n" R"({"repeat": 2})" "\n");
  EXPECT_EQ(rig->transform.position(), kept);
}

// In swipe mode the fingers on the map are the map's: a drag pans it without steering the
// runner and a tap does not stop it; after the map closes a swipe steers again.
TEST(MapGestures, InSwipeModeAFingerOnTheMapNeitherSwipesNorStopsTheRunner) {
  hm::Harness h;
  hm::testing::prepare_levels(h, Mode::Swipe);
  ASSERT_TRUE(h.world().load_scene_now(3));
  hm::Object* player = h.object("Player");
  hm::Object* rig = h.object("MapRig");
  auto play = [&](const std::string& text) {
    auto parsed = hm::parse_input_script(text, "swipes.jsonl");
    ASSERT_TRUE(std::holds_alternative<std::vector<hm::ScriptFrame>>(parsed));
    hm::ScriptPlayer player_of_script(std::get<std::vector<hm::ScriptFrame>>(parsed));
    bool more = true;
    h.automation = [&](hm::World& w) { more = player_of_script.apply(w); };
    while (more) h.step();
    h.automation = nullptr;
    if (player_of_script.failure()) FAIL() << player_of_script.failure()->message;
  };
  const std::string swipe_up =
      R"({"touches": [{"id": 0, "phase": "began", "x": 640, "y": 200}]})" "\n"
      R"({"touches": [{"id": 0, "phase": "moved", "x": 640, "y": 320}]})" "\n"
      R"({"touches": [{"id": 0, "phase": "moved", "x": 640, "y": 450}]})" "\n"
      R"({"touches": [{"id": 0, "phase": "ended"}]})" "\n";
  const std::string tap = R"({"touches": [{"id": 0, "phase": "began", "x": 640, "y": 360}]})" "\n"
                          R"({"touches": [{"id": 0, "phase": "ended"}]})" "\n";
  play(R"({"repeat": 30})" "\n" R"({"click": "ButtonMap"})" "\n" R"({"repeat": 3})" "\n");
  ASSERT_TRUE(rig->active_in_hierarchy());
  const hm::Vec3 standing = player->transform.position();
  const hm::Vec3 map_at = rig->transform.position();
  play(swipe_up + R"({"repeat": 90})" "\n");
  EXPECT_NE(rig->transform.position(), map_at) << "the drag did not pan the map";
  EXPECT_LT(glm::length(player->transform.position() - standing), 0.05f) << "the drag on the map ran the runner";

  // Running (the map closed), then the map opened and tapped: the runner goes on.
  play(R"({"click": "ButtonMap_Off"})" "\n" R"({"repeat": 3})" "\n" + swipe_up + R"({"repeat": 30})" "\n");
  const hm::Vec3 running_from = player->transform.position();
  EXPECT_GT(glm::length(running_from - standing), 0.5f) << "a swipe after the map closed did not run the runner";
  play(R"({"click": "ButtonMap"})" "\n" R"({"repeat": 3})" "\n" + tap + R"({"repeat": 60})" "\n");
  EXPECT_GT(glm::length(player->transform.position() - running_from), 2.0f) << "a tap on the map stopped the runner";
}

}  // namespace
