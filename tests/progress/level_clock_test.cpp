/*
 * Checks the level's clock and points display frame by frame in a minimal level. The clock waits
 * for the start line, then its time passes through number parts, a text and a label, each stage
 * one frame behind the one before; the exit stops it. The points tests call the static score
 * functions directly and watch the label's text and colour.
 */
#include <gtest/gtest.h>

#include "support/minimal_level_fixture.hpp"

namespace {

struct ClockTextCase {
  int elapsed_seconds;
  const char* text;
};

class ClockText : public ::testing::TestWithParam<ClockTextCase> {};

TEST_P(ClockText, HoursPlainMinutesAndSecondsTwoDigits) {
  const auto [elapsed, text] = GetParam();
  // 3725 seconds split into 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes and 3725 % 60 = 5 seconds,
  // hence "1:02:05".
  EXPECT_EQ(game::clock_text(elapsed / 3600, (elapsed / 60) % 60, elapsed % 60), text);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClockTextCase.
void PrintTo(const ClockTextCase& c, std::ostream* out) { *out << c.elapsed_seconds << " s"; }

INSTANTIATE_TEST_SUITE_P(Table, ClockText,
                         ::testing::Values(ClockTextCase{0, "0:00:00"}, ClockTextCase{61, "0:01:01"},
                                           ClockTextCase{3725, "1:02:05"}, ClockTextCase{35999, "9:59:59"},
                                           ClockTextCase{36000, "10:00:00"}),
                         [](const auto& p) { return "At" + std::to_string(p.param.elapsed_seconds) + "s"; });

using LevelClock = test::MinimalLevel;

TEST_F(LevelClock, ShowsZeroBeforeTheStartLineHoweverLongThePlayerWaits) {
  h.step(5000);
  EXPECT_FALSE(clock->timerStart);
  EXPECT_EQ(clock->guiTime, 0.0f);
  EXPECT_EQ(h.text_of("TimerText"), "0:00:00");
}

TEST_F(LevelClock, CountsFromTheStartLineAndTheLabelTrailsByTwoFrames) {
  cross_start_line();
  ASSERT_TRUE(clock->timerStart);
  // 61.9 s later: the parts say 1:01 at once, the text a frame later, the label one more.
  h.step_seconds(61.9f);
  EXPECT_NEAR(clock->guiTime, 61.9f, 0.05f);  // counted from the frame before the crossing
  EXPECT_EQ(clock->textTime, "0:01:01");
  EXPECT_EQ(h.text_of("TimerText"), "0:01:01");

  // Step to the exact frame where the whole seconds turn over to 62.
  while (static_cast<int>(clock->guiTime) < 62) h.step();
  // The seconds part is 62 % 60 = 2 already in this frame, while text and label still need one and
  // two more steps.
  EXPECT_EQ(clock->seconds, 2);
  EXPECT_EQ(clock->textTime, "0:01:01") << "the text uses the parts of the previous frame";
  EXPECT_EQ(h.text_of("TimerText"), "0:01:01");
  h.step();
  EXPECT_EQ(clock->textTime, "0:01:02");
  EXPECT_EQ(h.text_of("TimerText"), "0:01:01") << "the label shows the previous frame's text";
  h.step();
  EXPECT_EQ(h.text_of("TimerText"), "0:01:02");
}

TEST_F(LevelClock, MillisecondsAreTheElapsedTimeRoundedDown) {
  cross_start_line();
  h.step(37);
  // Multiplied in double, because a float product could round up to the next whole millisecond
  // before the floor.
  EXPECT_EQ(clock->guiTimeGP, static_cast<int>(std::floor(static_cast<double>(clock->guiTime) * 1000.0)));
}

TEST_F(LevelClock, StandsStillWhileThePauseSetsTheTimeScaleToZero) {
  cross_start_line();
  h.step(50);
  const float before = clock->guiTime;
  h.world().set_time_scale(0);
  h.step(500);
  EXPECT_EQ(clock->guiTime, before);
  h.world().set_time_scale(1);
  h.step(1);
  EXPECT_GT(clock->guiTime, before);
}

TEST_F(LevelClock, ExitFreezesEveryField) {
  cross_start_line();
  h.step(100);
  reach_exit();
  // Taken after the exit was reached, so the frame that finished the level is already counted.
  const float frozen = clock->guiTime;
  const std::string text = clock->textTime;
  h.step(300);
  EXPECT_FALSE(clock->enabled());
  EXPECT_EQ(clock->guiTime, frozen);
  EXPECT_EQ(clock->textTime, text);
}

using Points = test::MinimalLevel;

TEST_F(Points, AGemAddsFiveAndBlinksGoldFor035Seconds) {
  // Steps of 0.05 s put the end of the blink on the seventh step: 6 × 0.05 = 0.30 s is still gold,
  // 7 × 0.05 = 0.35 s is white.
  h.frame_delta = 0.05f;
  game::scoreCounter::UpdateScore();
  EXPECT_EQ(game::scoreCounter::score.get(), 5);
  EXPECT_EQ(h.text_of("PointsText"), "5");
  EXPECT_EQ(h.color_of("PointsText"), game::timer::kGold);
  h.step(6);  // 0.30 s
  EXPECT_EQ(h.color_of("PointsText"), game::timer::kGold);
  h.step(1);  // 0.35 s
  EXPECT_EQ(h.color_of("PointsText"), hm::Color::white());
}

TEST_F(Points, EachBlinkRunsOnItsOwnSoTheFirstEndsTheGoldOfBoth) {
  h.frame_delta = 0.05f;
  game::scoreCounter::UpdateScore();
  // The first blink ends at 0.35 s, the second, begun at 0.20 s, at 0.55 s. The second doesn't
  // extend the first, so the label is white from 0.35 s on.
  h.step(4);  // 0.2 s later a second gem
  game::scoreCounter::UpdateScore();
  EXPECT_EQ(h.text_of("PointsText"), "10");
  h.step(3);  // 0.35 s after the first
  EXPECT_EQ(h.color_of("PointsText"), hm::Color::white());
  h.step(4);  // the second blink ends and sets white again
  EXPECT_EQ(h.color_of("PointsText"), hm::Color::white());
  h.step(10);
  EXPECT_EQ(h.color_of("PointsText"), hm::Color::white());
}

TEST_F(Points, ADeductionLeavesTheDisplayUntilItIsRefreshed) {
  for (int i = 0; i < 5; ++i) game::scoreCounter::UpdateScore();
  // Takes 20 of the 25 points but leaves the label alone; the clock's UpdateScoreTxT brings it up
  // to date.
  game::scoreCounter::SubtractScore();
  EXPECT_EQ(game::scoreCounter::score.get(), 5);
  EXPECT_EQ(h.text_of("PointsText"), "25");
  clock->UpdateScoreTxT();
  EXPECT_EQ(h.text_of("PointsText"), "5");
}

TEST_F(Points, ScorePadsOnTheLaneCountThroughTheClock) {
  for (float z : content::kMinimalLevel.pad_z) {
    place_player_at_z(z);
    // Each pad needs a frame with the player on it before the next move takes them away.
    h.step();
  }
  EXPECT_EQ(game::scoreCounter::score.get(), 10);
  EXPECT_EQ(h.text_of("PointsText"), "10");
}

}  // namespace
