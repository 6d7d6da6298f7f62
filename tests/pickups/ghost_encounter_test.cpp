// The encounter with a ghost in a level built from a small maze: the outcome of the fight by
// shield and points, the panel's ways out clicked as a player would, and what must not happen
// (a greyed button, a second touch, a panel after a restart, ghosts switched off).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "automation/state_dump.hpp"
#include "ghost_scene.hpp"
#include "pickups/enable_new_ghost.hpp"
#include "platform/audio/audio.hpp"

namespace {

using test::GhostScene;

enum class Shield { Off, BlueGem, Permanent };

struct OutcomeCase {
  const char* name;
  Shield shield;
  int points;
};

class GhostOutcome : public GhostScene, public ::testing::WithParamInterface<OutcomeCase> {};

// The outcome table: with the shield (from either source) the ghost is beaten after 2.4 s and no
// panel opens; without it the fight lasts 1.3 s and the panel's pay button is usable from 20.
TEST_P(GhostOutcome, FightAndPanelFollowTheShieldAndThePoints) {
  const OutcomeCase c = GetParam();
  if (c.shield == Shield::Permanent) h.prefs().set_string("Shield_On", "ShOn");
  open();
  if (c.shield == Shield::BlueGem) {
    put_runner({3, 1});  // the blue gem
    h.step(2);
  }
  const bool shield = c.shield != Shield::Off;
  ASSERT_EQ(game::GemBlue::shieldOnBool.get(), shield);
  game::scoreCounter::score = c.points;

  ASSERT_TRUE(caught_by(1));
  const double fight_began = h.world().precise_time();
  EXPECT_TRUE(part_active(1, "fightParticle"));
  EXPECT_TRUE(joystick_held()) << "the runner stands during the fight";
  const double fight = shield ? 2.4 : 1.3;
  step_seconds_of_game(fight - 0.05);
  EXPECT_TRUE(part_active(1, "fightParticle"));
  EXPECT_FALSE(active("PanelGhost"));
  step_seconds_of_game(0.06);
  EXPECT_FALSE(part_active(1, "fightParticle"));

  if (shield) {
    EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Beaten);
    EXPECT_FALSE(part_active(1, "ghost_main"));
    EXPECT_TRUE(part_active(1, "soulParticle"));
    EXPECT_FALSE(joystick_held()) << "movement comes back with the ghost beaten";
    EXPECT_TRUE(game::GemBlue::shieldOnBool.get()) << "the shield is not used up";
    step_seconds_of_game(1.3);
    EXPECT_NE(ghost_group(1), nullptr);
    step_seconds_of_game(0.15);
    EXPECT_EQ(ghost_group(1), nullptr) << "the group goes 1.4 s after the soul";
    h.step(60);
    EXPECT_FALSE(active("PanelGhost"));
    EXPECT_EQ(game::scoreCounter::score.get(), c.points);
  } else {
    ASSERT_TRUE(active("PanelGhost"));
    EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Waiting);
    EXPECT_EQ(active("button_20p_normal"), c.points >= 20);
    EXPECT_EQ(active("button_20p_gray"), c.points < 20);
    EXPECT_FALSE(active("continueRVads_button")) << "no video is available";
    EXPECT_EQ(restart_x(), 0) << "the restart button alone, in the middle";
    EXPECT_TRUE(active("restart_button"));
    EXPECT_TRUE(joystick_held()) << "the runner stands while the panel is open";
    EXPECT_EQ(test::call_count(*ad, "hide_banner"), 1);
    EXPECT_EQ(hm::analytics(h.world()).events().back().name, c.points >= 20 ? "panel_ghost" : "panel_ghostNoPoints");
  }
  (void)fight_began;
}

INSTANTIATE_TEST_SUITE_P(ShieldAndPoints, GhostOutcome,
                         ::testing::Values(OutcomeCase{"NoShield19", Shield::Off, 19}, OutcomeCase{"NoShield20", Shield::Off, 20},
                                           OutcomeCase{"NoShield21", Shield::Off, 21}, OutcomeCase{"BlueGem19", Shield::BlueGem, 19},
                                           OutcomeCase{"BlueGem20", Shield::BlueGem, 20}, OutcomeCase{"BlueGem21", Shield::BlueGem, 21},
                                           OutcomeCase{"Permanent19", Shield::Permanent, 19},
                                           OutcomeCase{"Permanent20", Shield::Permanent, 20},
                                           OutcomeCase{"Permanent21", Shield::Permanent, 21}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

enum class Way { Pay, Video, Restart };

struct WayCase {
  const char* name;
  int points;
  Way way;
};

class GhostWayOut : public GhostScene, public ::testing::WithParamInterface<WayCase> {};

// Each way out of the panel, clicked: paying takes 20 points and shows the new score at once,
// a granted video costs nothing; both release the ghost and free the runner. Restart ends the
// runner and reloads the same level behind the loading screen.
TEST_P(GhostWayOut, TheChoiceEndsTheEncounter) {
  const WayCase c = GetParam();
  open();
  ad->rewarded_is_available = c.way == Way::Video;
  game::scoreCounter::score = c.points;
  ASSERT_TRUE(panel_after(1));
  EXPECT_EQ(active("continueRVads_button"), c.way == Way::Video);
  EXPECT_EQ(restart_x(), c.way == Way::Video ? 115 : 0);
  const int builds_before = builds;

  switch (c.way) {
    case Way::Pay:
      click("button_20p_normal", 0);
      EXPECT_EQ(h.text_of("PointsText"), std::to_string(c.points - 20)) << "shown at once";
      EXPECT_EQ(game::scoreCounter::score.get(), c.points - 20);
      break;
    case Way::Video:
      click("continueRVads_button");
      EXPECT_EQ(test::call_count(*ad, "show_rewarded Rewarded_ContinueLevel"), 1);
      EXPECT_EQ(game::GUIController::myRewardIs.get(), "continue");
      EXPECT_TRUE(active("PanelGhost")) << "the panel waits for the reward";
      EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Waiting);
      grant_continue();
      h.step();
      EXPECT_EQ(game::scoreCounter::score.get(), c.points) << "a video costs nothing";
      break;
    case Way::Restart:
      click("restart_button", 0);
      break;
  }
  EXPECT_FALSE(active("PanelGhost"));

  if (c.way != Way::Restart) {
    EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Released);
    EXPECT_FALSE(part_active(1, "ghost_main"));
    EXPECT_TRUE(part_active(1, "soulParticle"));
    EXPECT_FALSE(controller().SavedFromGhost) << "the signal is spent";
    EXPECT_FALSE(joystick_held());
    step_seconds_of_game(1.35);
    EXPECT_EQ(ghost_group(1), nullptr) << "the group goes 1.3 s after the release";
    // The runner walks on.
    const hm::Vec3 before = player().transform.position();
    h.set_joystick("Movement", {0, 1});
    h.step(20);
    EXPECT_GT(glm::length(player().transform.position() - before), 0.5f);
    EXPECT_EQ(builds, builds_before);
    return;
  }
  // Restart: the runner explodes, its soul shows 0.3 s later, the level comes again.
  EXPECT_TRUE(game::ghostController::Instance->get()->endoflevel_ghost);
  EXPECT_FALSE(active("Player"));
  EXPECT_FALSE(active("playerBlob"));
  EXPECT_TRUE(part_active(1, "explosionParticle"));
  EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Killer);
  EXPECT_TRUE(active("LoadingScreen"));
  EXPECT_EQ(test::call_count(*ad, "show_interstitial "), 1);
  EXPECT_EQ(hm::analytics(h.world()).events().back().name, "panel_ghostRestart");
  EXPECT_FALSE(part_active(1, "soulPlayerParticle"));
  h.world().set_load_frames(100);  // hold the reload back to watch the soul
  step_seconds_of_game(0.27);
  EXPECT_FALSE(part_active(1, "soulPlayerParticle"));
  step_seconds_of_game(0.04);
  EXPECT_TRUE(part_active(1, "soulPlayerParticle"));
  ASSERT_TRUE(h.step_until([&] { return builds > builds_before; }, 300));
  h.step();
  EXPECT_EQ(h.world().active_scene_index(), kLevel) << "the same level";
  EXPECT_TRUE(active("Player"));
  EXPECT_FALSE(active("PanelGhost"));
  EXPECT_FALSE(ghost_group(1)->active_self()) << "its ghost waits hidden again";
  EXPECT_FALSE(controller().endoflevel_ghost) << "the new scene opens panels again";
  ASSERT_TRUE(panel_after(1));
}

INSTANTIATE_TEST_SUITE_P(Choices, GhostWayOut,
                         ::testing::Values(WayCase{"Pay20LeavesZero", 20, Way::Pay}, WayCase{"Pay21LeavesOne", 21, Way::Pay},
                                           WayCase{"VideoAt19", 19, Way::Video}, WayCase{"VideoAt20", 20, Way::Video},
                                           WayCase{"RestartAt19", 19, Way::Restart}, WayCase{"RestartAt20", 20, Way::Restart}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(GhostScene, TheGreyedPayButtonDoesNothing) {
  open();
  game::scoreCounter::score = 19;
  ASSERT_TRUE(panel_after(1));
  click("button_20p_gray", 10);
  EXPECT_TRUE(active("PanelGhost"));
  EXPECT_EQ(game::scoreCounter::score.get(), 19);
  EXPECT_FALSE(controller().SavedFromGhost);
  EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Waiting);
  EXPECT_TRUE(part_active(1, "ghost_main"));
  EXPECT_TRUE(joystick_held());
}

// A video that is closed without the reward leaves the panel as it was.
TEST_F(GhostScene, AVideoWithoutTheRewardLeavesThePanelOpen) {
  open();
  ad->rewarded_is_available = true;
  game::scoreCounter::score = 5;
  ASSERT_TRUE(panel_after(1));
  click("continueRVads_button", 30);
  EXPECT_TRUE(active("PanelGhost"));
  EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Waiting);
  // A reward that arrives after the player chose to restart (the reload still on its way)
  // releases nothing.
  h.world().set_load_frames(100);
  click("restart_button", 0);
  grant_continue();
  h.step();
  EXPECT_FALSE(controller().SavedFromGhost);
  EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Killer);
}

TEST_F(GhostScene, ASecondTouchAfterTheReleaseDoesNothing) {
  open();
  game::scoreCounter::score = 40;
  ASSERT_TRUE(panel_after(1));
  click("button_20p_normal", 0);
  ASSERT_EQ(ghost(1)->stage(), game::ghost::Stage::Released);
  const long fights = fight_sounds();
  // The group (and its trigger sphere) is still there for 1.3 s: the runner steps out of it and
  // walks into it again.
  put_runner({5, 1});
  h.step(3);
  player().transform.set_position(ghost_group(1)->transform.position() + hm::Vec3{0, 0.95f, 0});
  step_seconds_of_game(1.0);
  EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Released);
  EXPECT_FALSE(active("PanelGhost"));
  EXPECT_FALSE(part_active(1, "fightParticle"));
  EXPECT_EQ(game::scoreCounter::score.get(), 20);
  EXPECT_EQ(fight_sounds(), fights) << "no fight sound";
}

// After a restart no panel opens in that scene, even for a second ghost whose fight ends while
// the level reloads.
TEST_F(GhostScene, AfterARestartNoPanelOpensAgainInThatScene) {
  open();
  game::scoreCounter::score = 25;
  ASSERT_TRUE(panel_after(1));
  // The second ghost reaches the runner while the panel is open.
  release(2);
  ASSERT_TRUE(h.step_until([&] { return ghost(2)->encounter_started(); }, 100));
  h.world().set_load_frames(400);
  click("restart_button", 0);
  ASSERT_FALSE(active("PanelGhost"));
  step_seconds_of_game(1.5);
  EXPECT_EQ(ghost(2)->stage(), game::ghost::Stage::Waiting) << "its fight has ended";
  EXPECT_FALSE(active("PanelGhost")) << "but no panel opens";
  EXPECT_EQ(h.world().active_scene_index(), kLevel);
}

// A runner who has crossed the exit is out of the ghosts' reach: the hunt stops and no panel
// comes over the end panel.
TEST_F(GhostScene, AfterTheExitNoGhostMeetsTheRunner) {
  open();
  game::scoreCounter::score = 30;
  release(1);
  h.step(3);
  put_runner(maze.exit.cells.front().cell);
  h.step(2);
  const hm::Vec3 stopped = ghost_group(1)->transform.position();
  // Even carried right into the ghost, the finished runner meets nothing.
  player().transform.set_position(stopped + hm::Vec3{0, 0.95f, 0});
  step_seconds_of_game(2);
  EXPECT_FALSE(ghost(1)->encounter_started());
  EXPECT_EQ(ghost_group(1)->transform.position(), stopped);
  EXPECT_FALSE(active("PanelGhost"));
}

TEST_F(GhostScene, WithGhostsSwitchedOffTheTriggersDoNothing) {
  h.prefs().set_int(game::enableNewGhost::kGhostsOffKey, 1);
  open();
  const long scary = one_shots_of(content::asset::kSfxScary);
  release(1);
  release(2);
  step_seconds_of_game(3);
  EXPECT_NE(h.object("GhostRelease1"), nullptr) << "the trigger stays";
  for (int n : {1, 2}) {
    EXPECT_FALSE(ghost_group(n)->active_self());
    EXPECT_FALSE(h.object("GhostTarget" + std::to_string(n))->active_self());
  }
  EXPECT_EQ(one_shots_of(content::asset::kSfxScary), scary) << "no scary sound";
  const auto dump = nlohmann::json::parse(automation::state_dump(h.world()));
  for (const auto& g : dump["ghosts"]) EXPECT_EQ(g["state"], "hidden");
}

// The state dump follows a ghost through its life.
TEST_F(GhostScene, TheStateDumpShowsEachGhostsState) {
  open();
  game::scoreCounter::score = 20;
  auto states = [&] {
    std::vector<std::string> out;
    const auto dump = nlohmann::json::parse(automation::state_dump(h.world()));
    for (const auto& g : dump["ghosts"]) out.push_back(g["state"]);
    return out;
  };
  using S = std::vector<std::string>;
  EXPECT_EQ(states(), (S{"hidden", "hidden"}));
  release(1);
  EXPECT_EQ(states(), (S{"hunting", "hidden"}));
  ASSERT_TRUE(h.step_until([&] { return ghost(1)->encounter_started(); }, 300));
  EXPECT_EQ(states(), (S{"fighting", "hidden"}));
  ASSERT_TRUE(h.step_until([&] { return active("PanelGhost"); }, 100));
  EXPECT_EQ(states(), (S{"waiting", "hidden"}));
  click("button_20p_normal", 0);
  EXPECT_EQ(states(), (S{"released", "hidden"}));
  const auto first = nlohmann::json::parse(automation::state_dump(h.world()))["ghosts"][0];
  EXPECT_EQ(first["name"], "Ghost1");
  EXPECT_EQ(first["position"].size(), 3u);
}

// Swipe mode: the fight stops the swipe controller's run; the release gives the gestures back,
// and the runner stands until the next swipe.
TEST_F(GhostScene, InSwipeModeTheFightStopsTheRunUntilTheNextSwipe) {
  open(false);
  auto* swipe = player().get<game::CameraRelativeControl>();
  game::scoreCounter::score = 30;
  swipe->moveForward = true;
  ASSERT_TRUE(caught_by(1));
  EXPECT_FALSE(swipe->moveForward);
  const hm::Vec3 held = player().transform.position();
  ASSERT_TRUE(h.step_until([&] { return active("PanelGhost"); }, 100));
  EXPECT_LT(glm::length(player().transform.position() - held), 0.01f);
  click("button_20p_normal", 0);
  EXPECT_TRUE(swipe->isMovementEnabled);
  EXPECT_FALSE(swipe->moveForward);
  h.step(20);
  EXPECT_LT(glm::length(player().transform.position() - held), 0.01f) << "it stands until the next swipe";
}

}  // namespace
