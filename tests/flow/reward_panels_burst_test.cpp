// The level's points burst: each gem restarts the gem mark's pop and the glow, every burst
// switches the glow off 1.5 s (scaled) after its own gem, and resume and the map's close stop it
// at once.
#include <gtest/gtest.h>

#include "content/level/points_burst.hpp"
#include "pickups/pickup_scene.hpp"
#include "platform/animation/animator.hpp"
#include "reward_panels_scene.hpp"

namespace {

using test::RewardPanels;

class PointsBurst : public RewardPanels {
protected:
  hm::Animator& pop() { return *h.object("hedra_ingame_image")->get<hm::Animator>(); }
  bool glowing() { return active("hedra_ingame_effects"); }
  void open_level() {
    game::choose_joystick_controls(h.prefs());
    open(1);
  }
};

TEST_F(PointsBurst, TheLevelStartsWithTheMarkAtRestAndTheGlowOff) {
  open_level();
  EXPECT_FALSE(glowing());
  EXPECT_FALSE(pop().enabled()) << "stopped on the first frame";
  h.step_seconds(1);
  EXPECT_FLOAT_EQ(h.object("PointsIcon")->get<hm::Text>()->font_size, 38) << "no pop without a gem";
}

TEST_F(PointsBurst, EachGemRestartsThePopAndEachBurstEndsOneAndAHalfSecondsAfterItsGem) {
  open_level();
  gui().Show_Hedra_Fireworks();
  EXPECT_TRUE(glowing());
  EXPECT_TRUE(pop().enabled());
  h.step();
  EXPECT_GT(h.object("PointsIcon")->get<hm::Text>()->font_size, 38) << "the mark swells";
  h.step_seconds(1);
  EXPECT_GT(pop().elapsed(content::kHedraPopClip), 0.9f);

  gui().Show_Hedra_Fireworks();  // a second gem, a second later
  EXPECT_TRUE(glowing());
  EXPECT_LT(pop().elapsed(content::kHedraPopClip), 0.05f) << "the pop starts again";
  // The first gem's burst switches the glow off at its own time, the second one's at its own.
  h.step_seconds(0.45f);
  EXPECT_TRUE(glowing());
  h.step_seconds(0.1f);
  EXPECT_FALSE(glowing()) << "1.5 s after the first gem";
  // A third gem half a second later: the second gem's burst, still running, ends its glow early.
  gui().Show_Hedra_Fireworks();
  EXPECT_TRUE(glowing());
  h.step_seconds(0.9f);
  EXPECT_TRUE(glowing());
  h.step_seconds(0.1f);
  EXPECT_FALSE(glowing()) << "1.5 s after the second gem";
}

TEST_F(PointsBurst, AStoppedClockHoldsTheBurstAndResumeEndsIt) {
  open_level();
  gui().Show_Hedra_Fireworks();
  gui().Pause_Button();
  h.step_seconds(5);
  EXPECT_TRUE(glowing()) << "scaled time stands still in the pause";
  gui().UnPause_Button();
  EXPECT_FALSE(glowing());
  EXPECT_FALSE(pop().enabled());
  h.step_seconds(2);
  EXPECT_FALSE(glowing());

  gui().Show_Hedra_Fireworks();
  gui().Map_Enable();
  gui().Map_Disable();
  EXPECT_FALSE(glowing()) << "closing the map ends it too";
}

// The fixture's bare level has the glow but no points image: nothing to stop.
TEST_F(PointsBurst, WithoutThePointsImageStopLeavesTheEffectAlone) {
  reward_panels = false;
  open_level();
  ASSERT_EQ(h.object("hedra_ingame_image"), nullptr);
  ASSERT_TRUE(glowing());
  gui().Stop_Hedra_Fireworks();
  EXPECT_TRUE(glowing());
}

}  // namespace

namespace {

using GemBurst = test::PickupScene;

// The gem itself sets the burst off, through the scene's controller.
TEST_F(GemBurst, TakingAGemPlaysThePointsBurst) {
  open();
  hm::Object& ui = h.world().create("Interface");
  auto& gui = h.world().create("GUIController").add<game::GUIController>();
  const content::PointsBurstObjects burst = content::build_points_burst(h.world(), ui);
  content::wire_points_burst(gui, burst);
  hm::Object& gem = add_pickup(test::Pickup::Gem, {0, 1, 10}, "Gem");
  h.step();
  ASSERT_FALSE(burst.effects->active_self());
  touch(gem);
  EXPECT_TRUE(burst.effects->active_self());
  EXPECT_TRUE(burst.image->get<hm::Animator>()->enabled());
}

}  // namespace
