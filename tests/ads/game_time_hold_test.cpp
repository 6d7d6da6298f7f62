// A full-screen ad stops the game's clock, as a phone stops an app under one: the level timer,
// the runner and the game's timed sequences wait while the player watches; unscaled time, which
// the ad's own countdown runs on, goes on. The game's time scale is left as the game set it.
#include <gtest/gtest.h>

#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "support/fake_ads.hpp"

namespace {

TEST(GameTimeHold, GameTimeStandsStillUnderAFullScreenAdAndRunsOnOnceItCloses) {
  hm::reset_process_state();
  hm::Harness h;
  h.frame_delta = 0.02f;
  hm::FakeAdBackend* ad = test::start_fake_ad_network(h.world());
  h.step(10);
  const float game_before = h.world().time().time;
  const float unscaled_before = h.world().time().unscaled_time;

  ad->covering = hm::AdUnit::RewardedVideo;
  h.step();  // the frame the card opened in still ran
  const float covered_at = h.world().time().time;
  h.step(50);
  EXPECT_FLOAT_EQ(h.world().time().time, covered_at) << "no game time under the card";
  EXPECT_EQ(h.world().time().delta, 0.0f);
  EXPECT_NEAR(h.world().time().unscaled_time - unscaled_before, 51 * 0.02f, 1e-3f) << "the card's own clock runs";
  EXPECT_EQ(h.world().time().time_scale, 1.0f) << "the game's time scale is untouched";

  ad->covering.reset();
  h.step();  // the frame the card closed in
  h.step(10);
  EXPECT_NEAR(h.world().time().time - covered_at, 10 * 0.02f, 1e-3f) << "the clock runs on from where it stood";
  EXPECT_GT(covered_at, game_before);
}

TEST(GameTimeHold, AGamePauseUnderTheCardStaysAfterItCloses) {
  hm::reset_process_state();
  hm::Harness h;
  h.frame_delta = 0.02f;
  hm::FakeAdBackend* ad = test::start_fake_ad_network(h.world());
  h.step();
  h.world().set_time_scale(0);  // the game's own pause, as the pause panel sets it
  ad->covering = hm::AdUnit::Interstitial;
  h.step(5);
  ad->covering.reset();
  h.step(5);
  const float paused_at = h.world().time().time;
  h.step(5);
  EXPECT_FLOAT_EQ(h.world().time().time, paused_at) << "closing the ad does not end the game's pause";
}

}  // namespace
