// The replay's controls as a watcher uses them, headless: buttons clicked by name and keys
// pressed through the interface step, the recorded run played by the playback in place of the
// World's step. Pausing holds the position, the speeds set how fast it runs, the scrub bar and
// the five-second skips land on the right second with the run exactly as it was there when
// played straight through, the free camera leaves the run alone, close ends watching.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/state_dump.hpp"
#include "platform/core/object.hpp"
#include "platform/input/keys.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/screen_cover.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"
#include "replay/replay_camera.hpp"
#include "replay/replay_controls.hpp"
#include "replay/controls_scene.hpp"

namespace {

using hm::testing::frames_played;
using hm::testing::kRecordedDelta;
using hm::testing::Watching;

// The length of one recorded frame, used as the unit for tolerances: a tolerance of half a frame
// pins down the exact frame.
constexpr double kFrame = kRecordedDelta;

// Each test gets its own Watching, and nothing plays until its start has succeeded, so tests
// assert that first.
class ReplayControls : public ::testing::Test {
protected:
  Watching w;

  // The pixel rectangle of an interface object, by name.
  hm::Rect rect_of(const std::string& name) {
    for (const hm::UiItem& item : hm::collect_ui(w.world, hm::input(w.world).screen_size)) {
      if (item.object->name == name) return item.pixels;
    }
    ADD_FAILURE() << name << " is not on screen";
    return {};
  }
  // A missing text reads as "(none)", so a comparison fails with a readable message.
  std::string text_of(const char* name) { return w.h.text_of(name).value_or("(none)"); }
};

TEST_F(ReplayControls, StandOverTheLevelAndTakeTheWholeInput) {
  ASSERT_TRUE(w.start());
  EXPECT_TRUE(hm::screen_cover(w.world).covered_by(replay::kReplayCover));
  for (const char* name : {"replay_pause", "replay_speed_half", "replay_speed_1", "replay_speed_2", "replay_speed_4",
                           "replay_back_5", "replay_forward_5", "replay_scrub", "replay_camera", "replay_close"}) {
    std::string why;
    // Succeeds only for a button that a click would reach; otherwise the reason is put in why,
    // which the covered level button below is tested by.
    EXPECT_TRUE(hm::button_centre(w.world, name, why)) << name << ": " << why;
  }
  // The level's own buttons lie under the backdrop: a click there reaches nothing.
  std::string why;
  EXPECT_FALSE(hm::button_centre(w.world, "ButtonPause", why));
  EXPECT_NE(why.find("covered by"), std::string::npos) << why;
  EXPECT_EQ(text_of("ReplayTime"), "0:00 / 0:08");
  EXPECT_NE(text_of("ReplayTitle").find("Level 1"), std::string::npos) << text_of("ReplayTitle");
  EXPECT_NE(text_of("ReplayTitle").find("Maze"), std::string::npos) << text_of("ReplayTitle");
  // Built again as the level is built again for a seek, the controls stay the ones there.
  replay::build_replay_controls(w.world);
  w.frame();
  int canvases = 0;
  // Objects waiting to be destroyed can still be in the list, so they are left out; what counts is
  // that one live set of controls remains.
  for (const auto& o : w.world.objects()) canvases += o->name == replay::kReplayControlsName && !o->destroy_pending();
  EXPECT_EQ(canvases, 1);
}

TEST_F(ReplayControls, PauseHoldsThePositionByButtonAndBySpace) {
  ASSERT_TRUE(w.start());
  w.frames(30);
  ASSERT_TRUE(w.click("replay_pause"));
  ASSERT_TRUE(w.playback.paused());
  const double held = w.playback.position();
  const hm::Vec3 runner = w.runner();
  w.frames(90);
  // Exact equality on purpose: a paused replay may not creep by even a rounding error over 90
  // frames.
  EXPECT_EQ(w.playback.position(), held);
  EXPECT_EQ(w.runner(), runner);
  // The caption shows what a press would do, so a paused replay carries the play triangle.
  EXPECT_EQ(w.caption("replay_pause"), "\u25b6");

  w.key(hm::Key::Space);
  EXPECT_FALSE(w.playback.paused());
  w.frames(60);
  // 61 and not 60, because the Space press that resumes also plays one frame. Half a frame of
  // tolerance would reveal a lost or doubled one.
  EXPECT_NEAR(w.playback.position() - held, 61 * kFrame, kFrame / 2);
  w.key(hm::Key::Space);
  EXPECT_TRUE(w.playback.paused());
}

struct SpeedCase {
  const char* name;
  const char* button;  // clicked, or
  // In rows with a button this is a filler that is not pressed.
  hm::Key key;         // pressed when no button
  float speed;
};

void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.name; }

class ReplaySpeeds : public ReplayControls, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ReplaySpeeds, SetHowFastThePositionRunsAndShowWhichIsOn) {
  const SpeedCase& c = GetParam();
  ASSERT_TRUE(w.start());
  if (c.button) {
    ASSERT_TRUE(w.click(c.button));
  } else {
    w.key(c.key);
  }
  EXPECT_FLOAT_EQ(w.playback.speed(), c.speed);
  // Read after the click or key press, so the frames spent on that do not count towards the
  // measured second.
  const double from = w.playback.position();
  w.frames(60);  // one second of display time
  // One second of display time must move the position by the speed in seconds: 4 at fourfold
  // speed, still inside the 8-second run, so the end does not cut the measurement short.
  EXPECT_NEAR(w.playback.position() - from, c.speed, 1.5 * kFrame);
  const std::pair<const char*, float> speeds[] = {
      {"replay_speed_half", 0.5f}, {"replay_speed_1", 1}, {"replay_speed_2", 2}, {"replay_speed_4", 4}};
  // All four buttons are looked at, so a highlight left on the previous speed fails too. Comparing
  // the floats exactly works because 0.5, 1, 2 and 4 have exact binary values.
  for (const auto& [button, speed] : speeds) {
    const hm::Object* o = w.h.object(button);
    ASSERT_NE(o, nullptr);
    // The current speed is the gold one, the others the keys' dark blue.
    EXPECT_EQ(o->get<hm::Image>()->color.r > 0.9f, speed == c.speed) << button;
  }
}

// The digit keys follow the order of the buttons and not the speeds themselves: 1 is half speed, 2
// is normal, 3 is double and 4 is fourfold.
INSTANTIATE_TEST_SUITE_P(
    ButtonsAndKeys, ReplaySpeeds,
    ::testing::Values(SpeedCase{"HalfButton", "replay_speed_half", hm::Key::Escape, 0.5f},
                      SpeedCase{"OneButton", "replay_speed_1", hm::Key::Escape, 1},
                      SpeedCase{"TwoButton", "replay_speed_2", hm::Key::Escape, 2},
                      SpeedCase{"FourButton", "replay_speed_4", hm::Key::Escape, 4},
                      SpeedCase{"Key1", nullptr, hm::Key::Digit1, 0.5f}, SpeedCase{"Key2", nullptr, hm::Key::Digit2, 1},
                      SpeedCase{"Key3", nullptr, hm::Key::Digit3, 2}, SpeedCase{"Key4", nullptr, hm::Key::Digit4, 4}),
    [](const ::testing::TestParamInfo<SpeedCase>& p) { return std::string(p.param.name); });

// How a seek is asked for, and the second it must land on (from a start at `from`).
struct SeekCase {
  const char* name;
  double from;
  // Selects which of the following fields a row uses: button for Button, key for Key, share for
  // ScrubAt. The others hold fillers.
  enum { Button, Key, ScrubAt } how;
  const char* button;
  hm::Key key;
  float share;  // of the scrub bar's width, for ScrubAt
  double lands;
};

void PrintTo(const SeekCase& c, std::ostream* out) { *out << c.name; }

class ReplaySeeks : public ReplayControls, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(ReplaySeeks, LandOnTheSecondWithTheRunAsPlayedStraightThere) {
  const SeekCase& c = GetParam();
  // The runner's position for each number of frames played, from an uninterrupted run, to compare
  // the sought run with.
  const std::vector<hm::Vec3> straight = hm::testing::straight_through();
  ASSERT_TRUE(w.start());
  // Paused at the starting second, so the seek alone moves the position.
  ASSERT_TRUE(w.click("replay_pause"));
  w.playback.seek(w.world, c.from);
  // A seek asked for takes effect as a frame is played, so the starting position is checked only
  // after one.
  w.frame();
  ASSERT_NEAR(w.playback.position(), c.from, kFrame / 2);
  switch (c.how) {
    case SeekCase::Button: ASSERT_TRUE(w.click(c.button)); break;
    case SeekCase::Key: w.key(c.key); break;
    case SeekCase::ScrubAt: {
      const hm::Rect bar = rect_of("replay_scrub");
      const hm::Vec2 at{bar.x + bar.width * c.share, bar.y + bar.height / 2};
      // Press and lift get a frame each, so the interface sees the finger go down before it goes
      // up; the seek belongs to the lift.
      w.finger(0, hm::TouchPhase::Began, at);
      w.frame();
      w.finger(0, hm::TouchPhase::Ended, at);
      w.frame();
      break;
    }
  }
  w.frame();  // the seek plays the run again from its start up to there
  EXPECT_NEAR(w.playback.position(), c.lands, kFrame / 2 + 1e-9);
  EXPECT_TRUE(w.playback.paused()) << "a seek keeps a paused replay paused";
  // The frame count is taken from the playback, so the comparison uses the frame it really
  // reached, and it is checked against the vector's size before indexing.
  const long k = frames_played(w.playback);
  ASSERT_LT(static_cast<std::size_t>(k), straight.size());
  // Exact equality: a seek replays the run's steps, so the runner must stand precisely where the
  // straight run had it, not just close by.
  EXPECT_EQ(w.runner(), straight[static_cast<std::size_t>(k)]) << "at frame " << k;
}

// The run lasts 8 seconds, so a quarter of the bar is second 2 and three quarters is second 6.
// Skips stop at the ends: back from 3 gives 0 and not -2, and forward from 5 gives 8 and not 10.
// Each row starts away from its target, so a seek that does nothing fails.
INSTANTIATE_TEST_SUITE_P(
    Ways, ReplaySeeks,
    ::testing::Values(SeekCase{"BackButton", 6, SeekCase::Button, "replay_back_5", {}, 0, 1},
                      SeekCase{"ForwardButton", 1, SeekCase::Button, "replay_forward_5", {}, 0, 6},
                      SeekCase{"BackButtonStopsAtTheStart", 3, SeekCase::Button, "replay_back_5", {}, 0, 0},
                      SeekCase{"ForwardButtonStopsAtTheEnd", 5, SeekCase::Button, "replay_forward_5", {}, 0, 8},
                      SeekCase{"LeftKey", 7, SeekCase::Key, nullptr, hm::Key::Left, 0, 2},
                      SeekCase{"RightKey", 2, SeekCase::Key, nullptr, hm::Key::Right, 0, 7},
                      SeekCase{"ScrubQuarter", 6, SeekCase::ScrubAt, nullptr, {}, 0.25f, 2},
                      SeekCase{"ScrubThreeQuarters", 1, SeekCase::ScrubAt, nullptr, {}, 0.75f, 6},
                      SeekCase{"ScrubLeftEdge", 4, SeekCase::ScrubAt, nullptr, {}, 0, 0}),
    [](const ::testing::TestParamInfo<SeekCase>& p) { return std::string(p.param.name); });

TEST_F(ReplayControls, ScrubClickedByNameSeeksToTheMiddle) {
  ASSERT_TRUE(w.start());
  ASSERT_TRUE(w.click("replay_scrub"));
  w.frame();
  // This replay is not paused, so it plays on after landing on second 4; the expected value allows
  // for about one frame more.
  EXPECT_NEAR(w.playback.position(), 4 + kFrame, kFrame * 1.5);
  EXPECT_EQ(text_of("ReplayTime"), "0:04 / 0:08");
}

TEST_F(ReplayControls, ScrubDragShowsWhereItWillLandAndSeeksWhereItLifts) {
  ASSERT_TRUE(w.start());
  ASSERT_TRUE(w.click("replay_pause"));
  const hm::Rect bar = rect_of("replay_scrub");
  const float y = bar.y + bar.height / 2;
  // A tenth of the bar is 0.8 s. Had the touch itself sought, the position would fail the check
  // for less than 0.5 below.
  w.finger(0, hm::TouchPhase::Began, {bar.x + bar.width * 0.1f, y});
  w.frame();
  w.finger(0, hm::TouchPhase::Moved, {bar.x + bar.width * 0.5f, y});
  w.frame();
  w.finger(0, hm::TouchPhase::Moved, {bar.x + bar.width * 0.9f, y});
  w.frame();
  // Nine tenths of 8 s is 7.2 s, which the clock cuts down to 0:07.
  EXPECT_EQ(text_of("ReplayTime"), "0:07 / 0:08") << "the time shows where the finger is";
  EXPECT_LT(w.playback.position(), 0.5) << "nothing is sought while the finger is down";
  // Dragged off the bar's end, the finger still seeks, to the end.
  w.finger(0, hm::TouchPhase::Moved, {bar.x + bar.width + 200, y + 80});
  w.frame();
  w.finger(0, hm::TouchPhase::Ended, {bar.x + bar.width + 200, y + 80});
  w.frame();
  // One more frame after the lift, for the seek to play the run up to its end.
  w.frame();
  EXPECT_NEAR(w.playback.position(), 8, kFrame / 2);
  // A finger that began beside the bar is the camera's, not a seek.
  w.finger(1, hm::TouchPhase::Began, {bar.center().x, bar.y + bar.height + 200});
  w.frame();
  // It ends level with the bar's left edge. Taken for a scrub, that would seek to 0, so staying at
  // 8 shows that where a finger begins decides whose it is.
  w.finger(1, hm::TouchPhase::Moved, {bar.x, bar.y + bar.height + 200});
  w.frame();
  w.finger(1, hm::TouchPhase::Ended, {bar.x, bar.y + bar.height + 200});
  w.frames(2);
  EXPECT_NEAR(w.playback.position(), 8, kFrame / 2);
}

TEST_F(ReplayControls, FreeCameraLeavesTheRunAndItsCameraAsTheyWere) {
  // The run's own camera, straight through to the end.
  hm::Vec3 runner_alone, camera_alone;
  {
    Watching alone;
    ASSERT_TRUE(alone.start());
    // 600 frames are about ten seconds, past the end of the 8-second run, so both runs are
    // compared in the same final state.
    alone.frames(600);
    ASSERT_TRUE(alone.playback.at_end());
    runner_alone = alone.runner();
    camera_alone = hm::main_camera(alone.world)->transform().position();
    alone.playback.stop(alone.world);
  }
  ASSERT_TRUE(w.start());
  ASSERT_TRUE(w.click("replay_camera"));
  EXPECT_EQ(w.caption("replay_camera"), "FREE CAMERA");
  ASSERT_TRUE(hm::view_override(w.world).pose);
  // The watcher orbits with the mouse, zooms with the wheel and moves with the keys meanwhile.
  const float yaw = replay::free_camera(w.world).yaw();
  w.finger(0, hm::TouchPhase::Began, {640, 400});
  w.frame();
  // The moves go from x = 640 to 830, 190 pixels in all. The lift is at 830 too and adds no
  // further turn.
  for (int i = 0; i < 20; ++i) {
    w.finger(0, hm::TouchPhase::Moved, {640.0f + 10.0f * static_cast<float>(i), 400});
    w.frame();
  }
  w.finger(0, hm::TouchPhase::Ended, {830, 400});
  w.frame();
  // Dragging right lowers the yaw, hence the minus sign; at 0.3 degrees per pixel this is -57
  // degrees.
  EXPECT_NEAR(replay::free_camera(w.world).yaw() - yaw, -190 * replay::FreeCamera::kDegreesPerPixel, 0.01f)
      << "the drag turned the free camera";
  const float distance = replay::free_camera(w.world).distance();
  w.wheel(1);
  w.frame();
  EXPECT_LT(replay::free_camera(w.world).distance(), distance) << "the wheel brought it nearer";
  const double before_key = w.playback.position();
  // Left has two meanings: with the run camera it skips back five seconds, with the free camera it
  // moves the point looked at. The two checks after it cover both sides.
  w.hold(hm::Key::Left);
  w.frames(30);
  w.let_go(hm::Key::Left);
  w.frame();
  EXPECT_GT(glm::length(replay::free_camera(w.world).offset()), 0.5f) << "the arrow moved the free camera";
  EXPECT_GT(w.playback.position(), before_key) << "the arrow did not seek back while the free camera shows";
  w.frames(600);
  ASSERT_TRUE(w.playback.at_end());
  // Exact equality with the run nobody touched: the watcher's orbiting, zooming and moving may not
  // reach the simulation at all.
  EXPECT_EQ(w.runner(), runner_alone);
  EXPECT_EQ(hm::main_camera(w.world)->transform().position(), camera_alone) << "the run's own camera kept running";

  // The same key turns the free camera off again, and the caption names the camera now in use.
  w.key(hm::Key::C);
  EXPECT_EQ(w.caption("replay_camera"), "RUN CAMERA");
  EXPECT_FALSE(hm::view_override(w.world).pose);
}

struct CloseCase {
  const char* name;
  const char* button;
  // Pressed only when button is null.
  hm::Key key;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class ReplayClose : public ReplayControls, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ReplayClose, EndsWatchingAndTakesTheControlsAway) {
  ASSERT_TRUE(w.start());
  w.key(hm::Key::C);  // the free camera on, to see it go too
  ASSERT_TRUE(hm::view_override(w.world).pose);
  if (GetParam().button) {
    ASSERT_TRUE(w.click(GetParam().button));
  } else {
    w.key(GetParam().key);
  }
  // The playback, the cover and the changed view must be gone right after the press, before any
  // further step.
  EXPECT_FALSE(w.playback.active());
  EXPECT_FALSE(hm::screen_cover(w.world).covered());
  EXPECT_FALSE(hm::view_override(w.world).pose);
  // The controls are looked for two steps later, since a destroyed object can stay in the world
  // while its removal is pending.
  w.h.step(2);
  EXPECT_EQ(w.world.find_any(replay::kReplayControlsName), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ButtonAndKey, ReplayClose,
                         ::testing::Values(CloseCase{"CloseButton", "replay_close", hm::Key::Escape},
                                           CloseCase{"Escape", nullptr, hm::Key::Escape}),
                         [](const ::testing::TestParamInfo<CloseCase>& p) { return std::string(p.param.name); });

TEST_F(ReplayControls, AtTheEndPlayStartsAgainFromTheStart) {
  // A recording of one second, so that 80 frames are enough to reach its end.
  ASSERT_TRUE(w.start({{1.0f, {0, 1}}}));
  w.frames(80);
  ASSERT_TRUE(w.playback.at_end());
  EXPECT_EQ(w.caption("replay_pause"), "\u25b6");
  // At the end the same button means play again. Had it only resumed, the position would stay near
  // 1 s and not come to about 0.5 s after 30 frames.
  ASSERT_TRUE(w.click("replay_pause"));
  w.frames(30);
  EXPECT_FALSE(w.playback.at_end());
  // Two frames of tolerance cover those spent on the click and on going back to the start.
  EXPECT_NEAR(w.playback.position(), 30 * kFrame, 2 * kFrame);
}

TEST_F(ReplayControls, AReplayThatDoesNotComeOutAsRecordedSaysSoBig) {
  // An outcome that one second of running cannot give, such as a finish at 12.5 s, so the
  // comparison at the end has to fail.
  content::replay::RunOutcome recorded;
  recorded.finished = true;
  recorded.time = 12.5f;
  recorded.points = 40;
  recorded.stars = 3;
  ASSERT_TRUE(w.start({{1.0f, {0, 1}}}, &recorded));
  const hm::Object* panel = w.h.object("ReplayMismatch");
  ASSERT_NE(panel, nullptr);
  // The panel exists from the start but is hidden, so a run that has not ended makes no claim
  // about its outcome.
  EXPECT_FALSE(panel->active_self());
  w.frames(80);
  ASSERT_TRUE(w.playback.mismatch());
  EXPECT_TRUE(panel->active_in_hierarchy());
  // The panel must show the playback's own message word for word. The assertion above guards the
  // dereference.
  EXPECT_EQ(text_of("ReplayMismatchText"), *w.playback.mismatch());
  // Big: the panel spans most of the screen's width.
  EXPECT_GT(rect_of("ReplayMismatch").width, 0.4f * hm::input(w.world).screen_size.x);
}

TEST_F(ReplayControls, StateDumpShowsTheWatchersChoices) {
  ASSERT_TRUE(w.start());
  ASSERT_TRUE(w.click("replay_speed_2"));
  // At double speed these frames make up about one second of the run, well short of its end, so
  // at_end must be false.
  w.frames(28);
  ASSERT_TRUE(w.click("replay_pause"));
  w.key(hm::Key::C);
  const auto dump = nlohmann::json::parse(automation::state_dump(w.world));
  const auto& r = dump.at("replay");
  EXPECT_EQ(r.at("active"), true);
  EXPECT_EQ(r.at("paused"), true);
  EXPECT_EQ(r.at("speed"), 2);
  EXPECT_NEAR(r.at("position").get<double>(), w.playback.position(), 0.001);
  EXPECT_NEAR(r.at("length").get<double>(), 8, 0.001);
  EXPECT_EQ(r.at("at_end"), false);
  EXPECT_TRUE(r.at("mismatch").is_null());
  EXPECT_EQ(r.at("camera"), "free");
  ASSERT_TRUE(r.contains("free_camera"));
  const auto p = r.at("free_camera").at("position");
  // The dump's free camera position is compared with the pose the picture is really drawn from, on
  // x and z.
  const hm::Vec3 at = hm::view_override(w.world).pose->position;
  EXPECT_NEAR(p.at(0).get<double>(), at.x, 0.01);
  EXPECT_NEAR(p.at(2).get<double>(), at.z, 0.01);

  w.playback.stop(w.world);
  // The whole object is compared, so a field left over from the stopped replay, such as speed or
  // camera, would fail here.
  EXPECT_EQ(nlohmann::json::parse(automation::state_dump(w.world)).at("replay"), nlohmann::json({{"active", false}}));
}

struct ClockCase {
  double seconds;
  const char* text;
};

// Seconds are cut off, not rounded: 59.999 stays 0:59. Negative times read 0:00. Minutes have no
// leading zero until there are hours: 101.2 is 1:41, while 3723 = 3600 + 2 * 60 + 3 reads 1:02:03.
TEST(ReplayClock, ReadsMinutesAndSecondsAndHoursOnceThereAreAny) {
  for (const ClockCase& c : {ClockCase{0, "0:00"}, ClockCase{-3, "0:00"}, ClockCase{12.99, "0:12"}, ClockCase{59.999, "0:59"},
                             ClockCase{60, "1:00"}, ClockCase{101.2, "1:41"}, ClockCase{3599.5, "59:59"},
                             ClockCase{3723, "1:02:03"}}) {
    EXPECT_EQ(replay::replay_clock(c.seconds), c.text) << c.seconds;
  }
}

}  // namespace
