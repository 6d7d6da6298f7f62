/*
 * Checks, over a table of cases, how a world direction becomes a stick position: x along the
 * camera's right, y along its forward, heights dropped and the length brought to 1.
 */
#include <gtest/gtest.h>

#include "automation/help_path_bot.hpp"

namespace {

struct StickCase {
  const char* name;
  hm::Vec3 direction;
  hm::Vec3 camera_forward;
  hm::Vec2 expected;
};

class JoystickTowards : public ::testing::TestWithParam<StickCase> {};

TEST_P(JoystickTowards, PushesTheStickRelativeToTheCamera) {
  const auto& c = GetParam();
  // The operand order matters: up cross forward gives right, and swapping them would flip the sign
  // of x.
  const hm::Vec3 right = glm::cross(hm::kUp, c.camera_forward);
  const hm::Vec2 stick = automation::joystick_towards(c.direction, c.camera_forward, right);
  EXPECT_NEAR(stick.x, c.expected.x, 1e-5f);
  EXPECT_NEAR(stick.y, c.expected.y, 1e-5f);
}

void PrintTo(const StickCase& c, std::ostream* out) { *out << c.name; }

// Direction (1, 4, 1) flattens to (1, 1), and dividing by 1.414 gives 0.7071 each. A purely
// vertical direction flattens to length zero and must give a centred stick.
INSTANTIATE_TEST_SUITE_P(
    Table, JoystickTowards,
    ::testing::Values(StickCase{"straight_ahead", {0, 0, 5}, {0, 0, 1}, {0, 1}},
                      StickCase{"to_the_right", {3, 0, 0}, {0, 0, 1}, {1, 0}},
                      StickCase{"back_towards_the_camera", {0, 0, -1}, {0, 0, 1}, {0, -1}},
                      StickCase{"camera_looks_along_x", {0, 0, 1}, {1, 0, 0}, {-1, 0}},
                      StickCase{"heights_ignored", {1, 4, 1}, {0, -0.5f, 1}, {0.70710678f, 0.70710678f}},
                      StickCase{"nothing_to_walk", {0, 2, 0}, {0, 0, 1}, {0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });
}  // namespace
