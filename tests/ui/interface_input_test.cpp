// The interface step every front end runs before the World steps: touches press buttons
// headless as in the window, keys move and activate the keyboard focus while anything is
// focusable and steer the runner otherwise, and the focus outline follows the device in use.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless/headless_frontend.hpp"
#include "platform/ui/button_shortcut.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/screen_targets.hpp"
#include "platform/ui/ui_tree.hpp"
#include "ui/ui_fixture.hpp"

namespace hm {
namespace {

class InterfaceInputTest : public ::testing::Test {
protected:
  Harness h;
  testing::UiScene scene{h};

  InterfaceInput& ui() { return interface_input(h.world()); }
  std::string focused() {
    const FocusCandidate* c = ui().focus().current();
    return c && c->object ? c->object->name : "-";
  }
  bool pressed(const char* name) { return h.input().was_pressed(name); }
  void key(Key k) {
    h.key(k);
    h.step();
  }
};

TEST_F(InterfaceInputTest, ATouchOnAButtonPressesItHeadless) {
  scene.button("Play", {640, 360});
  h.touch_begin(0, {650, 370});
  h.step();
  EXPECT_EQ(scene.presses, "") << "a button is pressed when the touch ends, not when it begins";
  h.touch_end(0);
  h.step();
  EXPECT_EQ(scene.presses, "Play ");

  // The same through the headless front end, as the app's loop drives it.
  HeadlessFrontEnd front;
  World& world = h.world();
  for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
    ASSERT_TRUE(front.begin_frame(world));
    input(world).apply_touch(3, phase, {640, 360});  // what a script writes after the devices
    front.finish_input(world);
    world.step_frame(front.frame_delta());
  }
  EXPECT_EQ(scene.presses, "Play Play ");
}

TEST_F(InterfaceInputTest, ArrowsMoveTheFocusAndEnterOrGamepadAPressesIt) {
  scene.button("Left", {400, 360});
  scene.button("Right", {880, 360});
  key(Key::Enter);
  EXPECT_EQ(scene.presses, "Left ") << "the focus starts top left";
  key(Key::Right);
  EXPECT_EQ(focused(), "Right");
  key(Key::KeypadEnter);
  key(Key::A);  // WASD move the focus too
  key(Key::PadA);
  EXPECT_EQ(scene.presses, "Left Right Left ");
  key(Key::PadRight);
  key(Key::Enter);
  EXPECT_EQ(scene.presses, "Left Right Left Right ");
}

TEST_F(InterfaceInputTest, WhileAnythingIsFocusableKeysDoNotSteerSwipeOrJump) {
  scene.button("Resume", {640, 360});
  for (Key k : {Key::Up, Key::D, Key::PadLeft, Key::PadA}) {
    h.key(k);
    h.input().key_down(k);  // and still held
    h.step();
    EXPECT_TRUE(h.input().touches.empty()) << key_name(k) << " made a swipe";
    EXPECT_FALSE(pressed("jump")) << key_name(k);
    const auto steering = ui().key_steering(h.input());
    EXPECT_EQ(steering.keyboard, Vec2(0, 0)) << key_name(k);
    EXPECT_EQ(steering.dpad, Vec2(0, 0)) << key_name(k);
    h.input().key_up(k);
  }
  EXPECT_EQ(scene.presses, "Resume ") << "gamepad A pressed the focused button instead of jumping";
  key(Key::Space);
  EXPECT_TRUE(pressed("jump")) << "space is no focus key";
  key(Key::Escape);
  EXPECT_TRUE(pressed("pause"));
}

TEST_F(InterfaceInputTest, WithNothingFocusableKeysSteerSwipeAndJumpAsBefore) {
  // Buttons that do not take the focus (the in-level controls) or cannot be pressed leave the
  // keys to the runner.
  scene.button("Jump_Joy", {1100, 150}).keyboard_focus = false;
  scene.button("Locked", {640, 600}).interactable = false;
  scene.button("Turn", {1100, 300}).object().add<ButtonShortcut>().shortcut = "turn";  // a key of its own
  h.world().settle();
  h.key(Key::Up);
  h.step();
  EXPECT_FALSE(ui().focus_active());
  ASSERT_EQ(h.input().touches.size(), 1u) << "the key's swipe";
  EXPECT_EQ(h.input().touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(h.input().touches[0].position, Vec2(640, 360)) << "a swipe starts in the middle of the screen";
  EXPECT_EQ(ui().key_steering(h.input()).keyboard, Vec2(0, 1)) << "held for its frame, the key steers";
  key(Key::PadA);
  EXPECT_TRUE(pressed("jump"));
  key(Key::T);
  EXPECT_TRUE(pressed("turn"));
  EXPECT_EQ(scene.presses, "Turn ") << "through its shortcut";
  scene.presses.clear();
  key(Key::Back);
  EXPECT_TRUE(pressed("pause"));
  EXPECT_EQ(scene.presses, "");
}

TEST_F(InterfaceInputTest, EnterOnA3DTargetIsATapAtItsScreenPoint) {
  Object& level = scene.box("L4", {0, 0, 5}, 1, true);
  std::string why;
  const auto point = screen_point_of(h.world(), level, why);
  ASSERT_TRUE(point) << why;
  key(Key::Enter);
  ASSERT_EQ(h.input().touches.size(), 1u);
  EXPECT_EQ(h.input().touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(h.input().touches[0].position, *point);
  h.step();
  ASSERT_EQ(h.input().touches.size(), 1u);
  EXPECT_EQ(h.input().touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(h.input().touches[0].position, *point);
  h.step();
  EXPECT_TRUE(h.input().touches.empty());
}

TEST_F(InterfaceInputTest, TargetsOffScreenOrHiddenAreNotFocusable) {
  scene.box("Behind", {0, 0, -5}, 1, true);
  scene.box("Beside", {40, 0, 5}, 1, true);
  scene.box("Hidden", {3, 0, 12}, 1, true);
  scene.box("Wall", {3, 0, 8}, 3);
  scene.box("L1", {-2, 0, 6}, 1, true);
  h.key(Key::Right);
  h.step();
  ASSERT_EQ(ui().focus().items().size(), 1u);
  EXPECT_EQ(focused(), "L1");
}

TEST_F(InterfaceInputTest, TheFocusStaysOnItsItemAndMovesToTheNearestWhenItGoes) {
  scene.button("A", {200, 360});
  Button& b = scene.button("B", {600, 360});
  b.default_focus = true;
  scene.button("C", {900, 360});
  key(Key::Down);  // nothing below: the focus stays where it started
  EXPECT_EQ(focused(), "B");
  b.object().set_active(false);
  h.step();
  EXPECT_EQ(focused(), "C") << "C is nearer to where B was";
  key(Key::Enter);
  EXPECT_EQ(scene.presses, "C ");
}

TEST_F(InterfaceInputTest, TheOutlineShowsAfterAKeyAndHidesOnTouch) {
  scene.button("Play", {640, 360});
  scene.box("L2", {0, 0, 5}, 1, true);
  h.step();
  auto items = [&] { return collect_ui(h.world(), h.input().screen_size); };
  EXPECT_FALSE(ui().highlight(h.world(), items())) << "nothing shows before a key is used";
  key(Key::Right);
  const auto outline = ui().highlight(h.world(), items());
  ASSERT_TRUE(outline);
  // Enter on the 3D target taps it; that tap is the keyboard's, so the outline stays.
  key(Key::Enter);
  EXPECT_TRUE(ui().highlight(h.world(), items()));
  h.touch_begin(5, {100, 100});  // id 0 is still the tap's, ending this frame
  h.step();
  EXPECT_FALSE(ui().highlight(h.world(), items())) << "a finger or the mouse hides it";
  EXPECT_TRUE(ui().focus_active()) << "the focus itself stays";
}

}  // namespace
// Coming from the mouse, the first arrow shows where the focus is before anything moves, so the
// player sees the start of the way.
TEST_F(InterfaceInputTest, TheFirstArrowAfterTheMouseOnlyShowsTheFocus) {
  scene.button("Left", {400, 360});
  scene.button("Right", {880, 360});
  key(Key::Right);
  EXPECT_EQ(focused(), "Left");
  key(Key::Right);
  EXPECT_EQ(focused(), "Right");
  h.touch_begin(0, {100, 100});
  h.step();
  h.touch_end(0);
  h.step();
  key(Key::Left);
  EXPECT_EQ(focused(), "Right") << "shown again, not moved";
  key(Key::Left);
  EXPECT_EQ(focused(), "Left");
}

}  // namespace hm
