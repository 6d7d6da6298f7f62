// The walls of every committed maze stop a jump: a runner that runs at a wall and jumps again
// and again, with the stick or after a swipe, stays on its side, in both control modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "content/maze/maze_file.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "control/camera_relative_control.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/character_mover.hpp"
#include "support/control_modes.hpp"

namespace {

namespace maze = content::maze;

using hm::testing::Mode;

struct JumpCase {
  int level_index;
  Mode mode;
};

std::string name_of(const JumpCase& c) {
  return hm::testing::mode_name(c.mode) + "Level" + std::to_string(c.level_index);
}
void PrintTo(const JumpCase& c, std::ostream* out) { *out << name_of(c); }

// A floor cell with a wall one cell thick right behind it along +z and open floor beyond: the
// spot where a jump over the wall would land somewhere.
std::optional<maze::Cell> cell_before_a_thin_wall(const maze::Maze& m) {
  for (int row = 1; row + 2 < m.rows; ++row) {
    for (int col = 1; col + 1 < m.columns; ++col) {
      const maze::Cell c{col, row};
      const maze::Cell wall{col, row + 1};
      if (m.walkable(c) && m.walkable({col, row - 1}) && m.contains(wall) && m.tile(wall) == maze::Tile::Wall &&
          m.walkable({col, row + 2})) {
        return c;
      }
    }
  }
  return std::nullopt;
}

class WallJump : public ::testing::TestWithParam<JumpCase> {
protected:
  hm::Harness h;

  void SetUp() override {
    hm::testing::prepare_levels(h, GetParam().mode);
  }
};

TEST_P(WallJump, TheWallStopsTheJump) {
  const JumpCase& c = GetParam();
  auto loaded = maze::load_level(c.level_index);
  ASSERT_TRUE(loaded) << loaded.error().to_string();
  const maze::Maze& m = *loaded;
  const auto spot = cell_before_a_thin_wall(m);
  ASSERT_TRUE(spot) << "the maze has a wall one cell thick with floor on both sides";
  const float wall_face = m.centre({spot->col, spot->row + 1}).z - m.cell / 2;

  ASSERT_TRUE(h.world().load_scene_now(c.level_index));
  h.step(3);
  hm::Object* player = h.object("Player");
  auto* mover = player->get<hm::CharacterMover>();
  const float stand_y = m.centre(*spot).y + mover->height / 2 + 0.05f;
  player->transform.set_position({m.centre(*spot).x, stand_y, m.centre(*spot).z});
  player->transform.set_rotation(hm::Quat{1, 0, 0, 0});  // facing +z, towards the wall
  h.step(10);
  ASSERT_TRUE(mover->is_grounded());

  auto* joystick = player->get<game::UltimateController>();
  auto* swipe = player->get<game::CameraRelativeControl>();
  if (c.mode == Mode::Joystick) {
    h.set_joystick("Movement", {0, 1});
  } else {
    const hm::Vec2 from{640, 300};  // a swipe up: run on in the facing direction
    h.touch_begin(0, from);
    h.step();
    h.touch_move(0, from + hm::Vec2{0, 300});
    h.touch_end(0);
  }
  float highest = 0;
  float furthest = -1e9f;
  for (int frame = 0; frame < 240; ++frame) {  // jumping for 3 s, then a second to land
    if (frame < 180 && c.mode == Mode::Joystick) joystick->MoveJump();
    if (frame < 180 && c.mode == Mode::Swipe) swipe->JumpJS();
    h.step();
    const hm::Vec3 at = player->transform.position();
    highest = std::max(highest, at.y - stand_y);
    furthest = std::max(furthest, at.z);
  }
  EXPECT_GT(highest, 0.5f) << "the runner jumped";
  EXPECT_GT(furthest, wall_face - mover->radius - 0.3f) << "it reached the wall";
  EXPECT_LT(furthest, wall_face) << "the wall (" << m.wall_height << " high) stopped it";
  EXPECT_LT(player->transform.position().y, stand_y + 0.1f) << "it did not land on the wall";
  EXPECT_LT(player->transform.position().z, wall_face);
}

std::vector<JumpCase> every_maze_in_both_modes() {
  std::vector<JumpCase> cases;
  for (Mode mode : {Mode::Joystick, Mode::Swipe}) {
    for (int level = content::kFirstLevelIndex; level <= content::kLastLevelIndex; ++level) cases.push_back({level, mode});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryMaze, WallJump, ::testing::ValuesIn(every_maze_in_both_modes()),
                         [](const auto& p) { return name_of(p.param); });

}  // namespace
