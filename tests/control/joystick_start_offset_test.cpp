/*
 * Runs the joystick start offset on a bare scene and checks where the player stands after the
 * first frame and again three frames later. Each case picks a level index and a control mode; the
 * mode is stored before the scene loads, and the component gets its player while the scene is
 * being built. Only levels 1 and 3 in joystick mode move the player.
 */
#include <gtest/gtest.h>

#include <string>

#include "control/move_maze_joy_cam.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"

namespace {

struct OffsetCase {
  const char* name;
  int level_index;
  bool joystick_mode;
  // Expected shift along world z; 0 means the player must stay at z 4.
  float extra_z;
};

class JoystickStartOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(JoystickStartOffset, MovesThePlayerAlongWorldZOnlyOnLevelsOneAndThreeInJoystickMode) {
  const OffsetCase c = GetParam();
  hm::reset_process_state();
  hm::Harness h;
  if (c.joystick_mode) h.prefs().set_string("Controls_Joystick", "cojo");
  hm::Object* player = nullptr;
  game::moveMaze_joyCam* offset = nullptr;
  // The name runs one behind the index, so index 1 loads "level0".
  h.load(c.level_index, "level" + std::to_string(c.level_index - 1), [&](hm::World& w) {
    // The player stands turned and below a moved parent: the offset is along world z regardless.
    hm::Object& root = w.create("Level");
    root.transform.local_position = {10, 0, -3};
    root.transform.set_local_euler_angles({0, 90, 0});
    player = &w.create("Player", &root);
    // Set in world space. Under a parent turned by 90 degrees, a shift along local z would show up
    // in world x, which the x check below catches.
    player->transform.set_position({2, 1, 4});
    player->transform.set_local_euler_angles({0, 45, 0});
    offset = &w.create("JoyCamStart").add<game::moveMaze_joyCam>();
    offset->playerObj = player;
  });
  h.step();
  EXPECT_EQ(offset->currentLevelID, c.level_index);
  const hm::Vec3 at = player->transform.position();
  EXPECT_NEAR(at.x, 2, 1e-4f);
  EXPECT_NEAR(at.y, 1, 1e-4f);
  EXPECT_NEAR(at.z, 4 + c.extra_z, 1e-4f);
  h.step(3);
  EXPECT_NEAR(player->transform.position().z, 4 + c.extra_z, 1e-4f) << "once, on the first frame";
}

void PrintTo(const OffsetCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, JoystickStartOffset,
                         ::testing::Values(OffsetCase{"level1_joystick", 1, true, 19},
                                           OffsetCase{"level3_joystick", 3, true, 5},
                                           OffsetCase{"level2_joystick", 2, true, 0},
                                           OffsetCase{"level8_joystick", 8, true, 0},
                                           OffsetCase{"level1_swipe", 1, false, 0},
                                           OffsetCase{"level3_swipe", 3, false, 0}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
