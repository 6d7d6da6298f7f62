/*
 * Plays finger events into a gesture detector, one frame at a time, and checks whether each lift
 * becomes a direction, a tap or neither. The direction is static and so shared by the whole
 * process, so process state is reset before each scene is built; the tap and stop flags belong to
 * the component. Order matters: a direction is cleared on the first frame with no finger down, so
 * it is read straight after the lift, while a stop set by a tap lasts until a swipe is recognised.
 * Arrow keys and on-screen buttons are tested through the same input.
 */
#include <gtest/gtest.h>

#include <string>

#include "control/swipe_manager.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/input/desktop_input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/widgets.hpp"

namespace {

using game::Swipe;
using game::SwipeManager;

// A scene holding only the gesture detector; one frame per finger event.
class SwipeDetector : public ::testing::Test {
protected:
  hm::Harness h;
  SwipeManager* detector = nullptr;

  void build(const std::string& scene = "level1") {
    hm::reset_process_state();
    h.load(scene == "menu" ? 0 : 2, scene, [&](hm::World& w) { detector = &w.create("Swipe").add<SwipeManager>(); });
    h.step();
  }

  // Finger down at `from`, half-way, then lifted at `to`: the lift is the last frame stepped.
  void swipe(hm::Vec2 from, hm::Vec2 to, int id = 0) {
    h.touch_begin(id, from);
    h.step();
    h.touch_move(id, (from + to) * 0.5f);
    h.step();
    // touch_end takes no position, so the move in the same frame sets where the finger lifts.
    h.touch_move(id, to);
    h.touch_end(id);
    h.step();
  }
};

struct GestureCase {
  const char* name;
  const char* scene;
  bool stopped_before;  // a tap came earlier
  hm::Vec2 travel;      // pixels, y up
  Swipe expected;
  // Equal to stopped_before where the gesture should leave the stop alone, as a diagonal or a menu
  // swipe does.
  bool stop_after;
  bool tap;
};

void PrintTo(const GestureCase& c, std::ostream* out) { *out << c.name; }

class Gesture : public SwipeDetector, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(Gesture, IsPublishedOnTheFrameTheFingerLifts) {
  const GestureCase c = GetParam();
  build(c.scene);
  detector->StopCharacter = c.stopped_before;
  const hm::Vec2 from{640, 360};
  swipe(from, from + c.travel);
  EXPECT_EQ(SwipeManager::swipeDirection.get(), c.expected) << game::to_string(SwipeManager::swipeDirection.get());
  EXPECT_EQ(detector->StopCharacter, c.stop_after);
  EXPECT_EQ(detector->itsTap, c.tap);
  EXPECT_EQ(detector->firstPressPos, from);
  EXPECT_EQ(detector->secondPressPos, from + c.travel);
  // A travel that gets no direction, diagonal or in the menu, is still normalised; a tap's is left
  // unchecked.
  if (!c.tap) {
    EXPECT_NEAR(glm::length(detector->currentSwipe), 1.0f, 1e-5f) << "a swipe's travel is normalised";
  }

  h.step();
  EXPECT_EQ(SwipeManager::swipeDirection.get(), Swipe::None) << "no finger down: the gesture is over";
  EXPECT_EQ(detector->StopCharacter, c.stop_after) << "the stop outlasts the gesture";
  EXPECT_EQ(detector->itsTap, c.tap);
}

// The minimum is 200 pixels: 200 is a swipe, 199 a tap. Direction is judged on the normalised
// travel, where the smaller component may be 0.34 but not 0.36: {0.34, 0.9404} is up, {0.36,
// 0.933} is nothing, and {300, 300}, about 0.71 on each axis, is nothing either. The off-axis
// cases multiply unit vectors by 400 to stay well over the minimum. In the menu a long travel gets
// no direction and leaves the stop as it was, yet a short one still counts as a tap.
INSTANTIATE_TEST_SUITE_P(
    Table, Gesture,
    ::testing::Values(
        GestureCase{"up", "level1", true, {0, 300}, Swipe::Up, false, false},
        GestureCase{"down", "level1", true, {0, -300}, Swipe::Down, false, false},
        GestureCase{"left", "level1", false, {-250, 0}, Swipe::Left, false, false},
        GestureCase{"right", "level1", false, {250, 0}, Swipe::Right, false, false},
        GestureCase{"exactly_the_minimum_is_a_swipe", "level1", false, {200, 0}, Swipe::Right, false, false},
        GestureCase{"just_short_is_a_tap", "level1", false, {0, 199}, Swipe::None, true, true},
        GestureCase{"no_travel_is_a_tap", "level1", false, {0, 0}, Swipe::None, true, true},
        GestureCase{"up_slightly_off_axis", "level1", false, {0.34f * 400, 0.9404f * 400}, Swipe::Up, false, false},
        GestureCase{"left_slightly_off_axis", "level1", false, {-0.9404f * 400, -0.34f * 400}, Swipe::Left, false, false},
        GestureCase{"diagonal_keeps_the_stop", "level1", true, {300, 300}, Swipe::None, true, false},
        GestureCase{"just_past_the_axis_band_is_diagonal", "level1", false, {0.36f * 400, 0.933f * 400}, Swipe::None, false, false},
        GestureCase{"menu_swipe_is_not_classified", "menu", true, {0, 300}, Swipe::None, true, false},
        GestureCase{"menu_tap_still_counts", "menu", false, {50, 0}, Swipe::None, true, true}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(SwipeDetector, KeepsItsValueWhileAFingerIsDownAndResetsWhenNoneIs) {
  build();
  h.touch_begin(0, {100, 100});
  h.step();
  h.touch_move(0, {100, 400});
  h.touch_end(0);
  h.touch_begin(1, {900, 100});  // a second finger already down when the first lifts
  h.step();
  ASSERT_EQ(SwipeManager::swipeDirection.get(), Swipe::Up);
  h.step(3);
  EXPECT_EQ(SwipeManager::swipeDirection.get(), Swipe::Up) << "the held finger keeps the swipe current";
  // This finger is measured from its own start: from the first finger's {100, 100} the lift would
  // be 800 pixels to the right, a swipe.
  h.touch_end(1);
  h.step();
  EXPECT_EQ(SwipeManager::swipeDirection.get(), Swipe::None)
      << "the second finger lifted where it began: a tap";
  EXPECT_TRUE(detector->itsTap);
  h.step();
  EXPECT_EQ(SwipeManager::swipeDirection.get(), Swipe::None);
}

TEST_F(SwipeDetector, TapFlagLastsUntilTheNextTouchBeginsAndASwipeLiftsTheStop) {
  build();
  swipe({640, 360}, {650, 365});
  ASSERT_TRUE(detector->itsTap);
  ASSERT_TRUE(detector->StopCharacter);
  h.step(5);
  EXPECT_TRUE(detector->itsTap) << "the tap is remembered while no finger is down";
  h.touch_begin(0, {640, 360});
  h.step();
  EXPECT_FALSE(detector->itsTap) << "a new touch clears it";
  EXPECT_TRUE(detector->StopCharacter) << "the stop stays until a swipe is recognised";
  // 260 pixels down from the touch's start, so the lift is a swipe and clears the stop that the
  // touch alone left in place.
  h.touch_move(0, {640, 100});
  h.touch_end(0);
  h.step();
  EXPECT_EQ(SwipeManager::swipeDirection.get(), Swipe::Down);
  EXPECT_FALSE(detector->StopCharacter);
  EXPECT_FALSE(detector->itsTap);
}

TEST_F(SwipeDetector, AFingerThatBeginsAndLiftsInOneFrameIsMeasuredFromItsOwnStart) {
  build();
  swipe({100, 100}, {100, 600});
  ASSERT_EQ(SwipeManager::swipeDirection.get(), Swipe::Up);
  h.step();
  // Far from where the previous touch began: measured from there it would be a long swipe.
  h.touch_begin(0, {1000, 600});
  // Measured from {100, 100} the travel would be {900, 500}, about 1030 pixels, and no tap.
  h.touch_end(0);
  h.step();
  EXPECT_EQ(SwipeManager::swipeDirection.get(), Swipe::None);
  EXPECT_TRUE(detector->itsTap);
  EXPECT_TRUE(detector->StopCharacter);
  EXPECT_EQ(detector->firstPressPos, (hm::Vec2{1000, 600}));
}

TEST_F(SwipeDetector, ACanceledTouchIsNeitherSwipeNorTap) {
  build();
  h.touch_begin(0, {100, 100});
  h.step();
  h.touch_move(0, {100, 600});
  h.step();
  // The harness has no cancel of its own: write the phase as the window backend would.
  hm::Input& in = h.input();
  ASSERT_EQ(in.touches.size(), 1u);
  // begin_frame comes before the phase is written, and the world is stepped directly so that the
  // detector reads this hand-made frame.
  in.begin_frame();
  in.apply_touch(0, hm::TouchPhase::Canceled, {});
  h.world().step_frame(h.frame_delta);
  EXPECT_EQ(SwipeManager::swipeDirection.get(), Swipe::None);
  EXPECT_FALSE(detector->itsTap);
  EXPECT_FALSE(detector->StopCharacter);
}

TEST_F(SwipeDetector, WithNoMinimumAFingerThatDoesNotMoveIsStillATap) {
  build();
  // With a minimum of 0 the length test alone would let zero travel through as a swipe, and
  // normalising it would divide by zero; the detector has to treat it apart and leave currentSwipe
  // at zero.
  detector->minSwipeLength = 0;
  swipe({300, 300}, {300, 300});
  EXPECT_TRUE(detector->itsTap);
  EXPECT_TRUE(detector->StopCharacter);
  EXPECT_EQ(detector->currentSwipe, (hm::Vec2{0, 0})) << "no travel to normalise";
  swipe({300, 300}, {300, 301});
  EXPECT_EQ(SwipeManager::swipeDirection.get(), Swipe::Up) << "any travel at all is a swipe";
}

struct KeyCase {
  const char* name;
  hm::Direction key;
  Swipe expected;
};

class KeyboardSwipe : public SwipeDetector, public ::testing::WithParamInterface<KeyCase> {};

// The desktop's arrow keys play a touch through the same input the phone's fingers use; each
// synthesised frame is handed to the harness as finger events.
TEST_P(KeyboardSwipe, ArrowKeysArriveAsTheSwipeOfTheirDirection) {
  const KeyCase c = GetParam();
  build();
  hm::TouchSynthesizer synth;
  synth.swipe(c.key);
  // The synthesiser writes into an Input of its own, given the harness's screen size, and the loop
  // passes on what it finds there as finger events.
  hm::Input scratch;
  scratch.screen_size = h.input().screen_size;
  Swipe seen = Swipe::None;
  // Eight frames must cover the whole synthesised touch and a frame after it, since the last check
  // expects the direction to be cleared.
  for (int frame = 0; frame < 8; ++frame) {
    synth.write_frame(scratch);
    for (const hm::Touch& t : scratch.touches) {
      if (t.phase == hm::TouchPhase::Began) h.touch_begin(t.id, t.position);
      if (t.phase == hm::TouchPhase::Moved) h.touch_move(t.id, t.position);
      if (t.phase == hm::TouchPhase::Ended) {
        h.touch_move(t.id, t.position);
        h.touch_end(t.id);
      }
    }
    h.step();
    // Kept in seen because the direction is gone again by the end of the loop.
    if (SwipeManager::swipeDirection.get() != Swipe::None) seen = SwipeManager::swipeDirection.get();
  }
  EXPECT_EQ(seen, c.expected) << game::to_string(seen);
  EXPECT_FALSE(detector->itsTap);
  EXPECT_EQ(SwipeManager::swipeDirection.get(), Swipe::None);
}

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, KeyboardSwipe,
                         ::testing::Values(KeyCase{"up", hm::Direction::Up, Swipe::Up},
                                           KeyCase{"down", hm::Direction::Down, Swipe::Down},
                                           KeyCase{"left", hm::Direction::Left, Swipe::Left},
                                           KeyCase{"right", hm::Direction::Right, Swipe::Right}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The swipe-mode jump button sits on the screen the swipes are read from: a finger that presses
// it (or any button) presses the button only, it is not the tap that stops the runner, nor a
// swipe when it slides before lifting.
TEST_F(SwipeDetector, AFingerOnAButtonIsLeftToTheButton) {
  // build() makes a scene with the detector alone, so this test loads its own, with the process
  // state reset first as there.
  hm::reset_process_state();
  int jumps = 0;
  h.load(2, "level1", [&](hm::World& w) {
    detector = &w.create("Swipe").add<SwipeManager>();
    hm::Object& canvas = w.create("Canvas");
    canvas.add<hm::Canvas>();
    hm::Object& jump = w.create("Jump_Swipe", &canvas);
    auto& layout = jump.add<hm::RectLayout>();
    // The button reaches 300 from the centre each way: a slide of 250 ends on it, and a touch 400
    // to the side starts beyond it.
    layout.size = {600, 600};  // centred on the screen
    jump.add<hm::Button>().on_click = [&] { ++jumps; };
  });
  h.step();
  const hm::Vec2 centre{640, 360};
  swipe(centre, centre + hm::Vec2{10, 0});
  EXPECT_EQ(jumps, 1);
  EXPECT_FALSE(detector->StopCharacter);
  EXPECT_FALSE(detector->itsTap);
  // 250 is over the minimum of 200, so off the button this slide would give Up.
  swipe(centre, centre + hm::Vec2{0, 250});  // slides further than a swipe, within the button
  EXPECT_EQ(SwipeManager::swipeDirection.get(), Swipe::None);

  swipe(centre + hm::Vec2{400, 0}, centre + hm::Vec2{405, 0});  // beside the button: a tap
  EXPECT_TRUE(detector->StopCharacter);
  EXPECT_TRUE(detector->itsTap);
}

}  // namespace
