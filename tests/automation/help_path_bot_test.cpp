#include <gtest/gtest.h>

#include "automation/help_path_bot.hpp"

namespace {

struct StickCase {
  hm::Vec3 direction;
  hm::Vec3 camera_forward;
  hm::Vec2 expected;
};

class JoystickTowards : public ::testing::TestWithParam<StickCase> {};

TEST_P(JoystickTowards, PushesTheStickRelativeToTheCamera) {
  const auto& c = GetParam();
  const hm::Vec3 right = glm::cross(hm::kUp, c.camera_forward);
  const hm::Vec2 stick = automation::joystick_towards(c.direction, c.camera_forward, right);
  EXPECT_NEAR(stick.x, c.expected.x, 1e-5f);
  EXPECT_NEAR(stick.y, c.expected.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JoystickTowards,
    ::testing::Values(StickCase{{0, 0, 5}, {0, 0, 1}, {0, 1}},      // straight ahead
                      StickCase{{3, 0, 0}, {0, 0, 1}, {1, 0}},      // to the right
                      StickCase{{0, 0, -1}, {0, 0, 1}, {0, -1}},    // back towards the camera
                      StickCase{{0, 0, 1}, {1, 0, 0}, {-1, 0}},     // camera looks along +x
                      StickCase{{1, 4, 1}, {0, -0.5f, 1}, {0.70710678f, 0.70710678f}},  // heights ignored
                      StickCase{{0, 2, 0}, {0, 0, 1}, {0, 0}}));    // nothing to walk
}  // namespace
