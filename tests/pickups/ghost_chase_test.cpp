// How released ghosts hunt: along the corridors, never through a wall, a little slower than a
// runner who runs away; and, with two ghosts out, the panel's choice goes to the one that caught
// the runner.
#include <gtest/gtest.h>

#include "ghost_scene.hpp"

namespace {

using test::GhostScene;

// One corridor, one cell wide, snaking from the ghost (top left) down to the spawn (bottom
// right); the trigger on the third leg.
constexpr const char* kSnake =
    "cell 1\n"
    "origin 0 0\n"
    "theme hedge\n"
    "grid\n"
    "###############\n"
    "#G............#\n"
    "#############.#\n"
    "#.............#\n"
    "#.#############\n"
    "#.R...........#\n"
    "#############.#\n"
    "#E...S......P.#\n"
    "###############\n";

// A long room: ghost 1 waits far from trigger 2, ghost 2 right beside it.
constexpr const char* kLongRoom =
    "cell 1\n"
    "origin 0 0\n"
    "theme hedge\n"
    "grid\n"
    "#########################\n"
    "#P#....................E#\n"
    "#S#.....................#\n"
    "#.G.R...............R.G.#\n"
    "#.......................#\n"
    "#########################\n";

// A long room for the race; the runner starts on row 3, beside the trigger.
constexpr const char* kStraight =
    "cell 1\n"
    "origin 0 0\n"
    "theme hedge\n"
    "grid\n"
    "##################################################\n"
    "#P#.G.R..........................................#\n"
    "#S#..............................................#\n"
    "#............................................E...#\n"
    "##################################################\n";

using Cell = content::maze::Cell;

class GhostChaseScene : public GhostScene {
protected:
  hm::Vec3 ghost_at(int n) { return ghost_group(n)->transform.position(); }
  Cell ghost_cell(int n) { return maze.cell_at(ghost_at(n)); }
};

// Every step of the hunt: the ghost stands on an open cell, moves no faster than its speed, and
// takes the corridor's way round while the runner changes place; it catches the runner in the
// end.
TEST_F(GhostChaseScene, AGhostFollowsTheCorridorsAndNeverCrossesAWall) {
  open(true, kSnake);
  release(1);
  const Cell spawn = maze.spawn.cell;
  put_runner(spawn);
  const float most = game::GhostChase::kSpeed * kDt + 1e-4f;
  hm::Vec3 last = ghost_at(1);
  bool passed_the_middle_leg = false;
  int steps = 0;
  for (; steps < 3000 && !ghost(1)->encounter_started(); ++steps) {
    // Half way the runner goes back to the trigger's corridor, then home again: the field is
    // aimed again each time.
    if (steps == 150) put_runner({6, 3});
    if (steps == 300) put_runner(spawn);
    h.step();
    const Cell at = ghost_cell(1);
    ASSERT_TRUE(maze.walkable(at)) << "step " << steps << ": the ghost stands in a wall at (" << at.col << ", " << at.row << ")";
    const hm::Vec3 now = ghost_at(1);
    ASSERT_LE(glm::length(now - last), most) << "step " << steps;
    last = now;
    passed_the_middle_leg = passed_the_middle_leg || at.row == 5;
  }
  EXPECT_TRUE(ghost(1)->encounter_started()) << "the ghost caught the runner";
  EXPECT_TRUE(passed_the_middle_leg) << "it went round by the corridors";
  // It stops where the encounter began.
  const hm::Vec3 caught_at = ghost_at(1);
  h.step(30);
  EXPECT_EQ(ghost_at(1), caught_at);
  // The body floats above the floor.
  const float body_y = part(1, "ghost_main")->transform.position().y;
  EXPECT_GT(body_y, 0.9f);
  EXPECT_LT(body_y, 1.4f);
}

// A runner who runs away at the normal speed pulls away from the ghost; one who stops is caught.
TEST_F(GhostChaseScene, ARunnerRunningAwayEscapesAndOneStandingIsCaught) {
  open(true, kStraight);
  release(1);  // the runner at the trigger, two cells from the ghost
  put_runner({8, 3});
  h.step();
  auto gap = [&] { return player().transform.position().x - ghost_at(1).x; };
  const float start_gap = gap();
  for (int i = 0; i < 200; ++i) {  // 4 s of running along +x
    hm::Vec3 p = player().transform.position();
    p.x += content::maze::kRunSpeed * kDt;
    player().transform.set_position(p);
    h.step();
  }
  EXPECT_FALSE(ghost(1)->encounter_started());
  EXPECT_GT(gap(), start_gap + 1.5f) << "the runner gains about 0.6 units a second";
  EXPECT_TRUE(h.step_until([&] { return ghost(1)->encounter_started(); }, 1000)) << "standing, it is caught";
}

// The mend: ghost 1 is still hunting when ghost 2 catches the runner. Paying releases ghost 2,
// and ghost 1 hunts on until it catches the runner itself.
TEST_F(GhostChaseScene, TheChoiceReleasesTheGhostThatCaughtTheRunner) {
  open(true, kLongRoom);
  game::scoreCounter::score = 45;
  release(1);
  ASSERT_EQ(ghost(1)->stage(), game::ghost::Stage::Hunting);
  ASSERT_TRUE(panel_after(2));
  ASSERT_EQ(ghost(1)->stage(), game::ghost::Stage::Hunting) << "ghost 1 is out and on its way";
  const hm::Vec3 hunting_from = ghost_at(1);
  click("button_20p_normal", 0);

  EXPECT_EQ(ghost(2)->stage(), game::ghost::Stage::Released);
  EXPECT_FALSE(part_active(2, "ghost_main"));
  EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Hunting);
  EXPECT_TRUE(part_active(1, "ghost_main"));
  EXPECT_FALSE(controller().SavedFromGhost);
  h.step(10);
  EXPECT_GT(glm::length(ghost_at(1) - hunting_from), 0.3f) << "ghost 1 keeps hunting";

  ASSERT_TRUE(h.step_until([&] { return active("PanelGhost"); }, 1000)) << "ghost 1 catches the runner in its turn";
  EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Waiting);
  click("button_20p_normal", 0);
  EXPECT_EQ(ghost(1)->stage(), game::ghost::Stage::Released);
  EXPECT_EQ(game::scoreCounter::score.get(), 5);
}

// While the panel is open the joystick runner does not move, whatever the stick or keys say.
TEST_F(GhostChaseScene, TheJoystickRunnerStandsDuringTheFightAndThePanel) {
  open();
  game::scoreCounter::score = 20;
  ASSERT_TRUE(caught_by(1));
  const hm::Vec3 held = player().transform.position();
  h.set_joystick("Movement", {0, 1});
  ASSERT_TRUE(h.step_until([&] { return active("PanelGhost"); }, 100));
  h.step(20);
  EXPECT_LT(glm::length(player().transform.position() - held), 0.01f);
  // The map view opened and closed meanwhile does not free it either.
  game::GUIController::Instance->get()->Map_Enable();
  game::GUIController::Instance->get()->Map_Disable();
  h.step(20);
  EXPECT_LT(glm::length(player().transform.position() - held), 0.01f);
}

}  // namespace
