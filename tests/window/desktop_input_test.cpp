// The desktop's mouse, keys and pads mapped onto the one touch-and-joystick input model.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/input/desktop_input.hpp"

namespace hm {
namespace {

constexpr float kEps = 1e-4f;

void expect_near(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
}

TEST(JoystickFromKeys, AxesAndNormalisedDiagonals) {
  struct Case {
    bool up, down, left, right;
    Vec2 expected;
  };
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {false, false, false, false, {0, 0}}, {true, false, false, false, {0, 1}},  {false, true, false, false, {0, -1}},
      {false, false, true, false, {-1, 0}}, {false, false, false, true, {1, 0}},  {true, false, false, true, {d, d}},
      {false, true, true, false, {-d, -d}}, {true, true, false, false, {0, 0}},   {true, true, true, false, {-1, 0}},
  };
  for (const auto& c : cases) expect_near(joystick_from_keys(c.up, c.down, c.left, c.right), c.expected);
}

TEST(JoystickFromStick, DeadZoneThenRescaledWithUpPositive) {
  expect_near(joystick_from_stick({0.15f, 0.1f}, 0.2f), {0, 0});
  expect_near(joystick_from_stick({0, -1}, 0.2f), {0, 1});  // pads report up as negative y
  expect_near(joystick_from_stick({0.6f, 0}, 0.2f), {0.5f, 0});
  expect_near(joystick_from_stick({1, 1}, 0.2f), {std::sqrt(0.5f), -std::sqrt(0.5f)});
}

TEST(JoystickFromTouch, RelativeToTheCentreAndClampedToTheDisc) {
  const Rect control{100, 100, 200, 200};  // centre (200, 200), radius 100
  expect_near(joystick_from_touch(control, {200, 200}), {0, 0});
  expect_near(joystick_from_touch(control, {250, 200}), {0.5f, 0});
  expect_near(joystick_from_touch(control, {200, 500}), {0, 1});
  expect_near(joystick_from_touch(control, {400, 400}), {std::sqrt(0.5f), std::sqrt(0.5f)});
}

TEST(CombineJoystick, FingerBeatsPadBeatsKeys) {
  expect_near(combine_joystick(Vec2{0.1f, 0}, {1, 0}, {0, 1}), {0.1f, 0});
  expect_near(combine_joystick(std::nullopt, {1, 0}, {0, 1}), {1, 0});
  expect_near(combine_joystick(std::nullopt, {0, 0}, {0, 1}), {0, 1});
  // A finger resting in the centre holds the control at zero against the keyboard.
  expect_near(combine_joystick(Vec2{0, 0}, {0, 0}, {0, 1}), {0, 0});
}

// Steps the synthesizer one frame and returns the frame's touches.
struct Frames {
  TouchSynthesizer synth;
  Input input;
  Frames() { input.screen_size = {1280, 720}; }
  std::vector<Touch> next() {
    synth.write_frame(input);
    return input.touches;
  }
};

TEST(TouchSynthesizer, AClickWithinOneFrameStillBeginsBeforeItEnds) {
  Frames f;
  f.synth.mouse_down({100, 50});
  f.synth.mouse_up({100, 50});
  auto t = f.next();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_EQ(t[0].id, 0);
  t = f.next();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(f.next().empty());
}

TEST(TouchSynthesizer, TouchesOfOtherSourcesStayAndKeepTheirIds) {
  // A script's finger (id 0) is down before the mouse is pressed: the mouse takes another id,
  // and the script's touch lives on through the frames the mouse writes.
  Input input;
  TouchSynthesizer synth;
  input.apply_touch(0, TouchPhase::Began, {500, 500});
  synth.mouse_down({100, 50});
  synth.write_frame(input);
  ASSERT_EQ(input.touches.size(), 2u);
  EXPECT_EQ(input.touches[0].id, 0);
  EXPECT_EQ(input.touches[1].id, 1);  // the mouse avoids the id the script holds
  input.begin_frame();
  synth.mouse_up({100, 50});
  synth.write_frame(input);
  input.apply_touch(0, TouchPhase::Ended, {500, 500});
  ASSERT_EQ(input.touches.size(), 2u);
  EXPECT_EQ(input.touches[0].phase, TouchPhase::Ended);  // the script's touch was kept
  EXPECT_EQ(input.touches[1].phase, TouchPhase::Ended);
  input.begin_frame();
  synth.write_frame(input);
  EXPECT_TRUE(input.touches.empty());
}

TEST(TouchSynthesizer, ATouchOfAnotherSourceTakingTheIdOfOneThatJustEndedStays) {
  // A key swipe ends; the next frame a tap (the keyboard focus, a script's click) begins at the
  // lowest free id, the swipe's old one. The synthesizer's next frame must leave it alone.
  Input input;
  TouchSynthesizer synth;
  synth.swipe(Direction::Left);
  int ended_id = -1;
  for (int i = 0; i < 8 && ended_id < 0; ++i) {
    input.begin_frame();
    synth.write_frame(input);
    if (!input.touches.empty() && input.touches[0].phase == TouchPhase::Ended) ended_id = input.touches[0].id;
  }
  ASSERT_EQ(ended_id, 0);
  input.begin_frame();
  input.apply_touch(0, TouchPhase::Began, {300, 300});
  synth.write_frame(input);
  ASSERT_EQ(input.touches.size(), 1u);
  EXPECT_EQ(input.touches[0].phase, TouchPhase::Began);
  input.begin_frame();
  input.apply_touch(0, TouchPhase::Ended, {300, 300});
  synth.write_frame(input);
  ASSERT_EQ(input.touches.size(), 1u);
  EXPECT_EQ(input.touches[0].phase, TouchPhase::Ended) << "the tap ends as it began: a press";
}

TEST(TouchSynthesizer, MouseDragReportsMovementSinceTheLastFrame) {
  Frames f;
  f.synth.mouse_down({10, 10});
  f.synth.mouse_move({15, 12});  // before the first report: Began keeps the press point
  auto t = f.next();
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  expect_near(t[0].position, {10, 10});
  t = f.next();
  EXPECT_EQ(t[0].phase, TouchPhase::Moved);
  expect_near(t[0].delta, {5, 2});
  t = f.next();
  EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
  f.synth.mouse_move({20, 30});
  f.synth.mouse_move({40, 40});
  f.synth.mouse_up({41, 40});
  t = f.next();
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  expect_near(t[0].delta, {26, 28});
  // Moving without a button held makes no touch.
  f.synth.mouse_move({50, 50});
  EXPECT_TRUE(f.next().empty());
}

TEST(TouchSynthesizer, FingersTakeTheLowestFreeIds) {
  Frames f;
  f.synth.finger_down(9001, {1, 1});
  f.synth.finger_down(9002, {2, 2});
  f.next();
  f.synth.finger_up(9001, {1, 1});
  f.next();
  f.next();
  f.synth.finger_down(9003, {3, 3});
  const auto t = f.next();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].id, 1);
  EXPECT_EQ(t[1].id, 0);
  EXPECT_EQ(t[1].phase, TouchPhase::Began);
}

TEST(TouchSynthesizer, AKeySwipeIsOneFingerBeganMovedMovedEndedFromTheMiddle) {
  struct Case {
    Direction direction;
    Vec2 unit;
  };
  for (const Case c : {Case{Direction::Up, {0, 1}}, Case{Direction::Down, {0, -1}}, Case{Direction::Left, {-1, 0}},
                       Case{Direction::Right, {1, 0}}}) {
    Frames f;
    f.synth.swipe(c.direction);
    const Vec2 middle{640, 360};
    const float reach = 0.4f * 720;
    std::vector<TouchPhase> phases;
    Vec2 last{0, 0};
    for (int i = 0; i < 4; ++i) {
      const auto t = f.next();
      ASSERT_EQ(t.size(), 1u);
      EXPECT_EQ(t[0].id, 0);
      phases.push_back(t[0].phase);
      last = t[0].position;
      if (i == 0) expect_near(t[0].position, middle);
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended}));
    expect_near(last, middle + c.unit * reach);
    EXPECT_TRUE(f.next().empty());
  }
}

TEST(TouchSynthesizer, SwipesQueueUpOneAfterAnother) {
  Frames f;
  f.synth.swipe(Direction::Left);
  f.synth.swipe(Direction::Up);
  std::vector<std::pair<TouchPhase, Vec2>> ends;
  for (int i = 0; i < 10; ++i) {
    const auto t = f.next();
    ASSERT_LE(t.size(), 1u) << "two swipes at once at frame " << i;
    if (!t.empty() && t[0].phase == TouchPhase::Ended) ends.emplace_back(t[0].phase, t[0].position - Vec2{640, 360});
  }
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_LT(ends[0].second.x, 0);
  EXPECT_GT(ends[1].second.y, 0);
}

TEST(TouchSynthesizer, RightDragPinchesWithTheFirstFingerResting) {
  Frames f;
  const Vec2 press{600, 300};
  f.synth.right_down(press);
  auto t = f.next();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_EQ(t[1].phase, TouchPhase::Began);
  EXPECT_LT(t[0].id, t[1].id);
  const float start = glm::length(t[0].position - t[1].position);
  expect_near((t[0].position + t[1].position) * 0.5f, press);
  f.synth.mouse_move(press + Vec2{50, 20});
  t = f.next();
  ASSERT_EQ(t.size(), 2u);
  // The first finger stays put, so a reader that pans with it only zooms; the gap changes as
  // with both fingers moving apart by the mouse's travel.
  EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
  expect_near(t[1].delta, {100, 40});
  EXPECT_NEAR(glm::length(t[0].position - t[1].position), glm::length(Vec2{start + 100, 40}), kEps);
  f.synth.mouse_move(press - Vec2{30, 0});  // back past the press point: the fingers close
  t = f.next();
  EXPECT_LT(glm::length(t[0].position - t[1].position), start);
  f.synth.right_up(press - Vec2{30, 0});
  t = f.next();
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_EQ(t[1].phase, TouchPhase::Ended);
}

TEST(PanZoomGestures, DirectionsDragAgainstTheArrowAndPinchKeysSpreadOrClose) {
  struct Case {
    const char* what;
    Vec2 direction;
    int pinch;
    Vec2 drag;
    std::optional<float> spread;
  };
  const PanZoomGestures::Settings s;
  const Case cases[] = {
      {"nothing held", {0, 0}, 0, {0, 0}, std::nullopt},
      {"right: the finger goes left", {1, 0}, 0, {-s.drag_step, 0}, std::nullopt},
      {"up: the finger goes down", {0, 1}, 0, {0, -s.drag_step}, std::nullopt},
      {"plus spreads", {0, 0}, 1, {0, 0}, s.pinch_step},
      {"minus closes while dragging", {-1, 0}, -1, {s.drag_step, 0}, -s.pinch_step},
  };
  for (const Case& c : cases) {
    PanZoomGestures g;
    const auto frame = g.frame(c.direction, c.pinch, 0);
    expect_near(frame.drag, c.drag);
    EXPECT_EQ(frame.spread.has_value(), c.spread.has_value()) << c.what;
    if (frame.spread && c.spread) {
      EXPECT_NEAR(*frame.spread, *c.spread, kEps) << c.what;
    }
  }
}

TEST(PanZoomGestures, AWheelNotchIsSharedOutOverFramesThenThePinchLiftsWhenQuiet) {
  PanZoomGestures g;
  const PanZoomGestures::Settings s;
  float total = 0;
  int frames = 0;
  auto frame = g.frame({0, 0}, 0, -2);  // two notches down: the fingers close
  while (frame.spread && frames < 100) {
    EXPECT_LE(std::abs(*frame.spread), s.wheel_rate + kEps);
    total += *frame.spread;
    ++frames;
    frame = g.frame({0, 0}, 0, 0);
  }
  EXPECT_NEAR(total, -2 * s.wheel_step, kEps);
  const int moving = static_cast<int>(std::ceil(2 * s.wheel_step / s.wheel_rate));
  EXPECT_EQ(frames, moving + s.wheel_idle_frames - 1) << "the pinch stays down for a quiet spell, then lifts";
  // A notch during the quiet spell goes on with the same pinch.
  g.frame({0, 0}, 0, 1);
  for (int i = 0; i < s.wheel_idle_frames - 1; ++i) EXPECT_TRUE(g.frame({0, 0}, 0, 0).spread.has_value());
  g.frame({0, 0}, 0, 0.5f);
  EXPECT_TRUE(g.frame({0, 0}, 0, 0).spread.has_value());
}

// Plays a gesture for `frames` frames and adds up what a reader of the first finger's movement
// and of the gap between the first two fingers sees.
struct GestureSeen {
  Vec2 first_travel{0, 0};
  float gap_change = 0;
  bool first_finger_lowest_id = true;
  bool on_screen = true;
};

GestureSeen play_gesture(Frames& f, Vec2 drag, std::optional<float> spread, int frames) {
  GestureSeen seen;
  for (int i = 0; i <= frames; ++i) {
    if (i < frames) f.synth.gesture(drag, spread);  // the last frame asks for nothing: it lifts
    const auto t = f.next();
    for (const Touch& touch : t) {
      seen.on_screen = seen.on_screen && touch.position.x >= 0 && touch.position.y >= 0 && touch.position.x <= 1280 &&
                       touch.position.y <= 720;
    }
    if (t.empty()) continue;
    if (t[0].phase == TouchPhase::Moved) seen.first_travel += t[0].delta;
    if (t.size() == 2) {
      seen.first_finger_lowest_id = seen.first_finger_lowest_id && t[0].id < t[1].id;
      const float before = glm::length((t[0].position - t[0].delta) - (t[1].position - t[1].delta));
      seen.gap_change += glm::length(t[0].position - t[1].position) - before;
    }
  }
  return seen;
}

TEST(TouchSynthesizer, AGestureTravelsAsFarAsAskedTakingHoldAgainInTheMiddle) {
  struct Case {
    const char* what;
    Vec2 drag;
    std::optional<float> spread;
  };
  // Long enough that the fingers reach the edge of their range and take hold again.
  const int frames = 300;
  const Case cases[] = {
      {"drag right", {6, 0}, std::nullopt},
      {"drag up-left", {-4, 4}, std::nullopt},
      {"spread", {0, 0}, 20.0f},
      {"close", {0, 0}, -20.0f},
      {"drag and close at once", {0, -6}, -20.0f},
  };
  for (const Case& c : cases) {
    Frames f;
    const GestureSeen seen = play_gesture(f, c.drag, c.spread, frames);
    // The frames that take hold stand still; the movement asked for meanwhile comes after.
    // Only what was asked while the fingers were letting go at the very end is not shown.
    const float slack = 3;
    EXPECT_NEAR(seen.first_travel.x, c.drag.x * frames, std::abs(c.drag.x) * slack + kEps) << c.what;
    EXPECT_NEAR(seen.first_travel.y, c.drag.y * frames, std::abs(c.drag.y) * slack + kEps) << c.what;
    if (c.spread) {
      EXPECT_NEAR(seen.gap_change, *c.spread * frames, std::abs(*c.spread) * slack) << c.what;
      EXPECT_TRUE(seen.first_finger_lowest_id) << c.what;
    }
    EXPECT_TRUE(seen.on_screen) << c.what;
    EXPECT_TRUE(f.next().empty()) << c.what << ": the fingers lift when nothing is asked";
  }
}

TEST(TouchSynthesizer, APinchAloneLeavesTheFirstFingerResting) {
  Frames f;
  for (int i = 0; i < 120; ++i) {
    f.synth.gesture({0, 0}, 25.0f);
    const auto t = f.next();
    ASSERT_FALSE(t.empty());
    EXPECT_NE(t[0].phase, TouchPhase::Moved) << "frame " << i;
  }
}

TEST(TouchSynthesizer, LosingFocusCancelsEveryTouch) {
  Frames f;
  f.synth.mouse_down({1, 1});
  f.synth.finger_down(5, {2, 2});
  f.next();
  f.synth.cancel_all();
  const auto t = f.next();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, TouchPhase::Canceled);
  EXPECT_EQ(t[1].phase, TouchPhase::Canceled);
  EXPECT_TRUE(f.next().empty());
}

TEST(JoystickGrip, AFingerThatBeginsOnTheControlHoldsItUntilLifted) {
  const Rect control{0, 0, 200, 200};
  JoystickGrip grip;
  // A touch beginning elsewhere does not take it, even when it slides over the control.
  EXPECT_FALSE(grip.update({{0, TouchPhase::Began, {500, 500}}}, control));
  EXPECT_FALSE(grip.update({{0, TouchPhase::Moved, {100, 100}}}, control));
  const auto held = grip.update({{0, TouchPhase::Moved, {100, 100}}, {1, TouchPhase::Began, {150, 100}}}, control);
  ASSERT_TRUE(held);
  expect_near(*held, {0.5f, 0});
  // It follows that finger off the control, clamped.
  const auto dragged = grip.update({{1, TouchPhase::Moved, {100, 900}}}, control);
  ASSERT_TRUE(dragged);
  expect_near(*dragged, {0, 1});
  EXPECT_FALSE(grip.update({{1, TouchPhase::Ended, {100, 900}}}, control));
  EXPECT_FALSE(grip.update({}, control));
}

}  // namespace
}  // namespace hm
