// The swipe bot steers the swipe-mode runner along a path of corners with real gestures: it has
// to start the run, turn at the right moment whatever the speed, learn how many frames a swipe
// takes to act, and run on when something stops the runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/swipe_bot.hpp"
#include "control/camera_relative_control.hpp"
#include "control/swipe_manager.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/character_mover.hpp"
#include "progress/end_timer2.hpp"
#include "support/solid_box.hpp"

namespace {

using game::Swipe;

struct TurnCase {
  const char* name;
  hm::Vec3 heading;
  hm::Vec3 wanted;
  Swipe swipe;
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class SwipeBetween : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SwipeBetween, PicksTheGestureThatTurnsTheRunnerThatWay) {
  EXPECT_EQ(automation::swipe_between(GetParam().heading, GetParam().wanted), GetParam().swipe);
}

INSTANTIATE_TEST_SUITE_P(Table, SwipeBetween,
                         ::testing::Values(TurnCase{"ahead", {0, 0, 1}, {0, 0, 1}, Swipe::Up},
                                           TurnCase{"behind", {0, 0, 1}, {0, 0, -1}, Swipe::Down},
                                           TurnCase{"north_to_east", {0, 0, 1}, {1, 0, 0}, Swipe::Right},
                                           TurnCase{"north_to_west", {0, 0, 1}, {-1, 0, 0}, Swipe::Left},
                                           TurnCase{"east_to_south", {1, 0, 0}, {0, 0, -1}, Swipe::Right},
                                           TurnCase{"west_to_south", {-1, 0, 0}, {0, 0, -1}, Swipe::Left},
                                           TurnCase{"nowhere_to_go", {0, 0, 1}, {0, 0, 0}, Swipe::Up}),
                         [](const auto& p) { return std::string(p.param.name); });

// An open floor with the runner on it facing +z; the path turns five times, both ways.
struct RunCase {
  const char* name;
  float speed;
  bool detector_first;  // the gesture detector steps before the controller within a frame
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class SwipeBotRun : public ::testing::TestWithParam<RunCase> {
protected:
  hm::Harness h;
  hm::Object* player = nullptr;
  game::CameraRelativeControl* control = nullptr;
  const std::vector<hm::Vec3> corners{{0, 0, 0}, {0, 0, 6}, {5, 0, 6}, {5, 0, 2}, {9, 0, 2}, {9, 0, 9}, {4, 0, 9}};

  void SetUp() override {
    hm::reset_process_state();
    h.load(2, "level1", [&](hm::World& w) {
      test::solid_box(w, "Floor", {0, -0.5f, 0}, {60, 1, 60});
      game::SwipeManager* detector = nullptr;
      if (GetParam().detector_first) detector = &w.create("Swipe").add<game::SwipeManager>();
      player = &w.create("Player");
      player->tag = "Player";
      player->transform.local_position = {0, 1, 0};
      auto& mover = player->add<hm::CharacterMover>();
      mover.radius = 0.4f;
      mover.height = 2.0f;
      control = &player->add<game::CameraRelativeControl>();
      control->EndTimer2Script = &w.create("Exit").add<game::EndTimer2>();
      control->speed = GetParam().speed;
      if (!detector) detector = &w.create("Swipe").add<game::SwipeManager>();
      control->SwipeManagerScript = detector;
    });
  }
  hm::Vec3 heading() const { return automation::ground_axis(player->transform.forward()); }
};

// Each turn happens within half a frame's run of its corner; only the first may be a frame off
// when the detector acts in the frame the finger lifts, which the bot learns from that turn.
TEST_P(SwipeBotRun, TurnsAtEveryCornerWithinHalfAFramesRun) {
  automation::SwipeBot bot(corners);
  const float step = GetParam().speed / 60.0f;
  std::vector<float> misses;  // along the old heading, from the corner to where the turn began
  hm::Vec3 before = player->transform.position();
  for (int frame = 0; frame < 60 * 30 && misses.size() < corners.size() - 2; ++frame) {
    const hm::Vec3 old_heading = heading();
    automation::play_frame(h.world(), bot);
    if (frame > 0 && glm::dot(heading(), old_heading) < 0.5f) {
      const hm::Vec3 corner = corners[misses.size() + 1];
      misses.push_back(glm::dot(corner - hm::Vec3{before.x, 0, before.z}, old_heading));
    }
    before = player->transform.position();
  }
  ASSERT_EQ(misses.size(), corners.size() - 2) << "turned at every corner";
  for (std::size_t i = 0; i < misses.size(); ++i) {
    const float allowed = (i == 0 && GetParam().detector_first ? 1.5f : 0.5f) * step + 1e-3f;
    EXPECT_LE(std::abs(misses[i]), allowed) << "corner " << i + 1 << " missed by " << misses[i];
  }
  for (int frame = 0; frame < 600 && !bot.arrived(); ++frame) automation::play_frame(h.world(), bot);
  ASSERT_TRUE(bot.arrived());
  EXPECT_EQ(bot.turns_made(), corners.size() - 2);
  const hm::Vec3 end = player->transform.position();
  EXPECT_NEAR(end.z, corners.back().z, 0.5f * step + 1e-3f) << "runs the last stretch on the line";
}

INSTANTIATE_TEST_SUITE_P(Speeds, SwipeBotRun,
                         ::testing::Values(RunCase{"slowest", 4.5f, false}, RunCase{"fast", 6.0f, false},
                                           RunCase{"super_speed", 8.0f, false},
                                           RunCase{"slowest_detector_first", 4.5f, true},
                                           RunCase{"super_speed_detector_first", 8.0f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A runner that something stopped (a ghost, a tap) gets a swipe and runs on along the path.
TEST_P(SwipeBotRun, RunsOnWhenTheRunnerIsStopped) {
  automation::SwipeBot bot(corners);
  for (int frame = 0; frame < 60; ++frame) automation::play_frame(h.world(), bot);
  ASSERT_TRUE(control->moveForward);
  control->moveForward = false;
  for (int frame = 0; frame < 60 * 30 && !bot.arrived(); ++frame) automation::play_frame(h.world(), bot);
  EXPECT_TRUE(bot.arrived());
  EXPECT_EQ(bot.turns_made(), corners.size() - 2);
}

// While the game is paused a swipe would still turn the runner, so the bot keeps its hands off.
TEST_P(SwipeBotRun, TouchesNothingWhileTheGameIsPaused) {
  automation::SwipeBot bot(corners);
  h.world().step_frame(h.frame_delta);
  h.world().set_time_scale(0);
  for (int frame = 0; frame < 30; ++frame) {
    automation::play_frame(h.world(), bot);
    EXPECT_TRUE(hm::input(h.world()).touches.empty()) << "frame " << frame;
  }
}

}  // namespace

// While a ghost holds the runner the level bot calls pause() instead of drive(): a gesture
// whose finger is already down is called off (the detector never sees it end, so the runner
// neither starts nor turns), and once driven again the bot judges the runner afresh and runs on.
TEST_P(SwipeBotRun, APauseCallsOffTheGestureUnderWayAndTheRunGoesOnAfterIt) {
  automation::SwipeBot bot(corners);
  int frame = 0;
  for (; frame < 60 && hm::input(h.world()).touches.empty(); ++frame) automation::play_frame(h.world(), bot);
  ASSERT_FALSE(hm::input(h.world()).touches.empty()) << "the bot began its first swipe";
  struct Paused : automation::Bot {
    automation::SwipeBot& bot;
    explicit Paused(automation::SwipeBot& b) : bot(b) {}
    void drive(hm::World& world) override { bot.pause(world); }
  } paused(bot);
  const hm::Vec3 at = player->transform.position();
  const hm::Vec3 facing = heading();
  for (int i = 0; i < 90; ++i) automation::play_frame(h.world(), paused);
  EXPECT_TRUE(hm::input(h.world()).touches.empty()) << "the finger is gone";
  EXPECT_FALSE(control->moveForward);
  EXPECT_EQ(heading(), facing);
  EXPECT_LT(glm::length(player->transform.position() - at), 0.05f);
  for (int i = 0; i < 60 * 30 && !bot.arrived(); ++i) automation::play_frame(h.world(), bot);
  EXPECT_TRUE(bot.arrived());
  EXPECT_EQ(bot.turns_made(), corners.size() - 2);
}
