// The map camera's pan and pinch on a bare map rig: a rig at the level's build index with its
// camera looking straight down and the TouchCamera on it, driven by touches through the
// harness's input path.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "control/touch_camera.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/touch_targets.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"

namespace {

constexpr float kContentLimit = 40;  // the zoom-out limit the level content gives the camera
// Lies between the 17 floor and every zoom-out limit used here except the 12 in the pinch table,
// so a pinch has room both to grow and to shrink the size before it is clamped.
constexpr float kStartSize = 30;
const hm::Vec2 kMiddle{640, 360};

class MapRig : public ::testing::Test {
protected:
  hm::Harness h;
  hm::Object* rig = nullptr;
  hm::Camera* view = nullptr;
  game::TouchCamera* map = nullptr;

  // The rig as the scene of that build index, opened and past its first frame.
  void open(int build_index, bool orthographic = true, float content_limit = kContentLimit) {
    // Tests call open() once per table row, so state left by the previous row has to go before the
    // next scene loads. The fixture's pointers are looked up again below for the same reason:
    // after a load, the old ones must not be used.
    hm::reset_process_state();
    h.load(build_index, "level" + std::to_string(build_index - 1), [=](hm::World& w) {
      hm::Object& r = w.create("MapRig");
      hm::Object& camera = w.create("MapCamera", &r);
      camera.transform.local_position = {0, 60, 0};
      camera.transform.set_local_euler_angles({90, 0, 0});
      auto& c = camera.add<hm::Camera>();
      c.set_orthographic(orthographic);
      c.orthographic_size = kStartSize;
      camera.add<game::TouchCamera>().ortoStartValue = content_limit;
    });
    rig = h.object("MapRig");
    view = h.object("MapCamera")->get<hm::Camera>();
    map = h.object("MapCamera")->get<game::TouchCamera>();
    h.step();
  }

  // One finger from `from`, moved by `by` in `frames` equal steps, then lifted.
  void drag(hm::Vec2 from, hm::Vec2 by, int frames = 1) {
    // The finger rests for one frame before it moves, so the later moves are changes to a touch
    // the camera has already seen. With by = (-1500, 0) and 3 frames it goes to -500, -1000 and
    // exactly -1500, as the last fraction is 1.
    h.touch_begin(0, from);
    h.step();
    for (int i = 1; i <= frames; ++i) {
      h.touch_move(0, from + by * (static_cast<float>(i) / static_cast<float>(frames)));
      h.step();
    }
    h.touch_end(0);
    h.step();
  }

  // Two fingers `gap` pixels apart; the first rests, the second moves until they are `to` apart.
  void pinch(float gap, float to, int frames = 4) {
    // Finger 0 rests at (440, 360) and the gap runs along x. A pinch from 400 to 300 in 4 frames
    // passes through 375, 350, 325 and 300, so the changes add up to to - gap whatever the frame
    // count. Large gaps put the second finger far to the right, as at x = 4440 for a gap of 4000.
    const hm::Vec2 first = kMiddle - hm::Vec2{200, 0};
    h.touch_begin(0, first);
    h.touch_begin(1, first + hm::Vec2{gap, 0});
    h.step();
    for (int i = 1; i <= frames; ++i) {
      h.touch_move(1, first + hm::Vec2{gap + (to - gap) * static_cast<float>(i) / static_cast<float>(frames), 0});
      h.step();
    }
    h.touch_end(0);
    h.touch_end(1);
    h.step();
  }

  hm::Vec3 rig_at() const { return rig->transform.position(); }
};

// Build indexes 1 to 8 replace the content's limit with their own, while 0 and 9 on either side
// keep the 40 given by the level. Only the limit changes on that frame; the current size stays at
// 30.
TEST_F(MapRig, TheFirstFrameTakesTheLevelsZoomOutLimitAndKeepsTheContentsOtherwise) {
  struct Case {
    int build_index;
    float limit;
  };
  const Case cases[] = {{0, kContentLimit}, {1, 45.93f}, {2, 55.46f}, {3, 56.5f}, {4, 59.9f},
                        {5, 66.4f},         {6, 71.8f},  {7, 74.6f},  {8, 79.14f}, {9, kContentLimit}};
  for (const Case& c : cases) {
    open(c.build_index);
    EXPECT_EQ(map->LoadedLevelID, c.build_index);
    EXPECT_FLOAT_EQ(map->ortoStartValue, c.limit) << "build index " << c.build_index;
    EXPECT_FLOAT_EQ(view->orthographic_size, kStartSize) << "the first frame leaves the camera as the level made it";
  }
}

TEST_F(MapRig, APanMovesTheRigAgainstTheFingerSoTheMapFollowsIt) {
  open(4);
  const hm::Vec3 start = rig_at();
  h.touch_begin(0, kMiddle);
  h.step();
  h.touch_move(0, kMiddle + hm::Vec2{12, -8});
  h.step();
  // World units the rig travels per pixel of finger movement. Screen x maps to world x and screen
  // y to world z, both with the sign reversed: 12 pixels right and 8 down give -12 and +8 times
  // this factor.
  const float per_pixel = map->speed * h.frame_delta;
  EXPECT_FLOAT_EQ(rig_at().x, start.x - 12 * per_pixel);
  EXPECT_FLOAT_EQ(rig_at().z, start.z + 8 * per_pixel);
  EXPECT_TRUE(map->touching);
  EXPECT_FALSE(map->pinching);
  // Seen by the camera, a point on the floor moved the way the finger did.
  const hm::Vec3 floor_point{start.x, 0, start.z};
  // Back to the start, so the floor point lies directly below the camera when its screen position
  // is taken. The finger then goes from 12 to 52 pixels right with its height unchanged, a pure
  // 40-pixel pan along x.
  rig->transform.set_position(start);
  const hm::Vec3 before = view->world_to_screen_point(floor_point, h.input().screen_size);
  h.touch_move(0, kMiddle + hm::Vec2{52, -8});
  h.step();
  const hm::Vec3 after = view->world_to_screen_point(floor_point, h.input().screen_size);
  EXPECT_GT(after.x, before.x + 1);
  EXPECT_NEAR(after.y, before.y, 1e-3f);
}

// The drags run in three moves of 500 pixels per axis, and the comparison is exact because a
// clamped coordinate is the border value itself. The starting height of 7 makes the reset to 0
// visible.
TEST_F(MapRig, PanningAgainstABorderStopsAtItExactlyWithTheHeightForcedToZero) {
  const auto limits = game::map_limits(5);
  ASSERT_TRUE(limits);
  struct Case {
    const char* way;
    hm::Vec2 finger;  // far past any border in one drag
    hm::Vec3 rig;     // where the rig ends, starting from (0, 7, 0)
  };
  const Case cases[] = {
      {"finger left: the rig to x max", {-1500, 0}, {limits->x_max, 0, 0}},
      {"finger right: x min", {1500, 0}, {limits->x_min, 0, 0}},
      {"finger down: z max", {0, -1500}, {0, 0, limits->z_max}},
      {"finger up: z min", {0, 1500}, {0, 0, limits->z_min}},
      {"down and left at once: the corner", {-1500, -1500}, {limits->x_max, 0, limits->z_max}},
  };
  for (const Case& c : cases) {
    open(5);
    rig->transform.set_position({0, 7, 0});
    drag(kMiddle, c.finger, 3);
    EXPECT_EQ(rig_at(), c.rig) << c.way;
  }
}

TEST_F(MapRig, OutsideTheEightLevelsThePanHasNoBorders) {
  open(9);
  rig->transform.set_position({0, 7, 0});
  drag(kMiddle, {-1500, 0}, 3);
  // Without a rectangle the whole 1500 pixels count, and the height stays at 7: the forced zero
  // belongs to the border clamp, not to panning as such.
  EXPECT_NEAR(rig_at().x, 1500 * map->speed * h.frame_delta, 1e-3f);
  EXPECT_EQ(rig_at().y, 7);
}

// A pinch changes the size by 0.01 per pixel and then clamps it. Closing from 4000 to 40 would
// give 30 + 39.6 = 69.6, cut to 56.5; spreading from 40 to 2000 would give 30 - 19.6 = 10.4,
// raised to 17. The rows with a limit of 12 use build index 9 because indexes 1 to 8 would
// overwrite that limit.
TEST_F(MapRig, APinchClampsTheSizeBetween17AndTheZoomOutLimitAndALimitBelow17Wins) {
  struct Case {
    const char* what;
    int build_index;
    float content_limit;
    float from, to;  // the gap between the fingers in pixels
    float size;
  };
  const Case cases[] = {
      {"closing far: zoomed out to the level's limit", 3, kContentLimit, 4000, 40, 56.5f},
      {"spreading far: zoomed in to 17", 3, kContentLimit, 40, 2000, 17},
      {"a little: by the change times the zoom speed", 3, kContentLimit, 400, 300, kStartSize + 100 * 0.01f},
      {"a limit below 17 wins when closing", 9, 12, 4000, 40, 12},
      {"a limit below 17 wins when spreading", 9, 12, 40, 2000, 12},
  };
  for (const Case& c : cases) {
    open(c.build_index, true, c.content_limit);
    pinch(c.from, c.to);
    EXPECT_NEAR(view->orthographic_size, c.size, 1e-4f) << c.what;
    // pinch() has already lifted both fingers and stepped once more, so the flag is expected to
    // outlast the gesture.
    EXPECT_TRUE(map->pinching) << c.what;
  }
}

// The three pinches act on the same camera, each starting from the angle the last one left.
// Closing by 100 pixels widens 60 by 100 times the perspective speed; the 3000-pixel pinches then
// overshoot to the upper and the lower end. A gap of 0, with both fingers on one point, is used as
// an end and as a start.
TEST_F(MapRig, APerspectiveCameraPinchesItsFieldOfViewWithinItsRange) {
  open(2, false);
  view->field_of_view = 60;
  pinch(300, 200);
  EXPECT_NEAR(view->field_of_view, 60 + 100 * map->perspectiveZoomSpeed, 1e-4f);
  pinch(3000, 0, 2);
  EXPECT_FLOAT_EQ(view->field_of_view, game::TouchCamera::kMaxFieldOfView);
  pinch(0, 3000, 2);
  EXPECT_FLOAT_EQ(view->field_of_view, game::TouchCamera::kMinFieldOfView);
}

TEST_F(MapRig, APinchWithTheFirstFingerRestingZoomsWithoutTheBorders) {
  open(2);
  rig->transform.set_position({500, 3, -500});  // far outside level 2's rectangle
  pinch(300, 100);
  EXPECT_GT(view->orthographic_size, kStartSize);
  // An exact match on all three axes: neither the border clamp nor the reset of the height to 0
  // runs when only the second finger moves.
  EXPECT_EQ(rig_at(), (hm::Vec3{500, 3, -500}));
  EXPECT_TRUE(map->pinching);
  EXPECT_FALSE(map->touching);
}

TEST_F(MapRig, TheFirstFingerMovingInAPinchPansAndZoomsAtOnce) {
  open(2);
  const hm::Vec3 start = rig_at();
  h.touch_begin(0, {400, 360});
  h.touch_begin(1, {800, 360});
  h.step();
  h.touch_move(0, {500, 360});  // closing by 100 with the first finger
  h.step();
  // The gap shrinks from 400 to 300, which adds 100 * 0.01 = 1 to the size, while the same 100
  // pixels of finger 0 also count as a pan to the right.
  EXPECT_NEAR(view->orthographic_size, kStartSize + 1, 1e-4f);
  EXPECT_FLOAT_EQ(rig_at().x, start.x - 100 * map->speed * h.frame_delta);
  EXPECT_TRUE(map->touching);
  EXPECT_TRUE(map->pinching);
}

TEST_F(MapRig, ATapWithoutMovementNeitherPansNorSetsTouching) {
  open(6);
  const hm::Vec3 start = rig_at();
  h.touch_begin(0, kMiddle);
  h.step(3);  // resting a while
  h.touch_end(0);
  h.step(2);
  EXPECT_EQ(rig_at(), start);
  EXPECT_FALSE(map->touching);
  EXPECT_FALSE(map->pinching);
  // Three fingers are no pinch.
  for (int id = 0; id < 3; ++id) h.touch_begin(id, kMiddle + hm::Vec2{100.0f * static_cast<float>(id), 0});
  h.step();
  // The third finger moves far, which changes its distance to the other two, yet the size must
  // stay exactly as it was.
  h.touch_move(2, {100, 100});
  h.step();
  EXPECT_FALSE(map->pinching);
  EXPECT_EQ(view->orthographic_size, kStartSize);
}

TEST_F(MapRig, AFingerThatBeganOnAButtonIsTheButtonsAndNeitherPansNorPinches) {
  open(3);
  hm::Object& canvas = h.world().create("Canvas");
  canvas.add<hm::Canvas>();
  hm::Object& close = h.world().create("ButtonMap_Off", &canvas);
  auto& layout = close.add<hm::RectLayout>();
  layout.offset = {-440, 260};  // centre (200, 620)
  layout.size = {240, 84};
  int presses = 0;
  close.add<hm::Button>().on_click = [&] { ++presses; };
  h.world().settle();
  std::string why;
  // An empty result means no centre was found for the button; the lookup puts the reason in why,
  // which the assertion prints.
  const auto on_button = hm::button_centre(h.world(), "ButtonMap_Off", why);
  ASSERT_TRUE(on_button) << why;
  const hm::Vec3 start = rig_at();
  // Pressed and slid a little: the button's, not the map's.
  h.touch_begin(0, *on_button);
  h.touch_begin(1, {700, 360});
  h.step();
  // The slide of (10, -5) stays inside the 240 by 84 button, so lifting there still counts as a
  // press.
  h.touch_move(0, *on_button + hm::Vec2{10, -5});
  h.touch_move(1, {760, 360});
  h.step();
  h.touch_end(0);
  h.touch_end(1);
  h.step();
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(map->pinching) << "one finger on the map and one on the button are no pinch";
  // Finger 1 moves from x = 700 to 760, hence 60 pixels. The pan follows the finger that is free
  // of the button, even though its id is not 0.
  EXPECT_FLOAT_EQ(rig_at().x, start.x - 60 * map->speed * h.frame_delta) << "the map's own finger pans";
}

}  // namespace
