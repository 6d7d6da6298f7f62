/*
 * Loads a level with a panel and the component that hides it, then counts frames to show that the
 * delay runs on scaled game time and that an unassigned panel is left alone.
 */
#include <gtest/gtest.h>

#include "control/swipe_control_starter.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/time.hpp"
#include "platform/headless/harness.hpp"

namespace {

class LevelsPanelStarter : public ::testing::Test {
protected:
  hm::Harness h;
  hm::Object* panel = nullptr;
  game::swipeControl_starter* starter = nullptr;

  void build(bool with_panel) {
    hm::reset_process_state();
    h.frame_delta = 0.05f;
    h.load(2, "level1", [&](hm::World& w) {
      panel = &w.create("LevelsPanel");
      starter = &w.create("Starter").add<game::swipeControl_starter>();
      if (with_panel) starter->LevelsPanel = panel;
    });
  }
};

TEST_F(LevelsPanelStarter, HidesThePanelAfterAFifthOfASecondOfGameTime) {
  build(true);
  h.step(3);  // 0.15 s
  EXPECT_TRUE(panel->active_self());
  h.world().set_time_scale(0);  // paused: game time stands still
  // Ten frames of 0.05 s are 0.5 s of real time, so a timer that ignored the time scale would hide
  // the panel here.
  h.step(10);
  EXPECT_TRUE(panel->active_self());
  h.world().set_time_scale(1);
  h.step(3);  // 0.30 s
  EXPECT_FALSE(panel->active_self());
}

TEST_F(LevelsPanelStarter, WithoutAPanelNothingHappens) {
  build(false);
  h.step(10);
  EXPECT_TRUE(panel->active_self());
}

}  // namespace
