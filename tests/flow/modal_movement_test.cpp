// Under the pause panel and the end panel the runner stays where it is, in both control modes,
// whether the input comes from the on-screen controls, the keyboard or a gamepad (the desktop
// turns the last two into the same joystick position and swipes). The control choice opens only
// in the menu, where no runner exists, before any level loads.
#include <gtest/gtest.h>

#include "flow_scene.hpp"
#include "platform/input/desktop_input.hpp"

namespace {

class ModalMovement : public test::FlowScene {
protected:
  hm::TouchSynthesizer keys;

  void open_level(const char* mode_key) {
    h.prefs().set_string(mode_key, "x");
    open(1);
    h.step(10);  // standing on the floor
  }

  // One frame of input as the desktop makes it: a held direction key drives the joystick, and
  // its press plays a swipe.
  void key_frame(std::optional<hm::Direction> pressed, hm::Vec2 held) {
    if (pressed) keys.swipe(*pressed);
    keys.write_frame(h.input());
    h.input().set_joystick("Movement", held);
    h.world().step_frame(kDt);
  }
  void key_frames(int count, std::optional<hm::Direction> first, hm::Vec2 held) {
    key_frame(first, held);
    for (int i = 1; i < count; ++i) key_frame(std::nullopt, held);
  }
  // A swipe across the screen with a finger, over a few frames.
  void finger_swipe(hm::Vec2 direction) {
    h.touch_begin(5, {640, 360});
    h.step();
    h.touch_move(5, hm::Vec2{640, 360} + direction * 300.0f);
    h.step();
    h.touch_end(5);
    h.step();
  }

  hm::Vec3 where() const { return player->transform.position(); }
  hm::Vec3 facing() const { return player->transform.forward(); }
  static float planar_distance(hm::Vec3 a, hm::Vec3 b) { return glm::length(hm::Vec2{a.x - b.x, a.z - b.z}); }
};

TEST_F(ModalMovement, JoystickRunnerStaysUnderThePausePanel) {
  open_level("Controls_Joystick");
  key_frames(20, std::nullopt, {0, 1});
  ASSERT_GT(planar_distance(where(), {0, 1, 0}), 1.0f) << "the stick moves the runner while playing";

  gui().Pause_Button();
  const hm::Vec3 at = where();
  const hm::Vec3 heading = player->transform.local_euler_angles();
  key_frames(20, hm::Direction::Right, {1, 0});
  joystick->MoveJump();                 // the jump key, if a jump button were still reachable
  joystick->Turn180degreeButtonIE();    // and the turn key
  h.set_joystick("Movement", {0, 1});
  h.step(20);
  EXPECT_EQ(where(), at);

  gui().UnPause_Button();
  h.set_joystick("Movement", {0, 0});
  h.step(20);
  EXPECT_NEAR(where().y, at.y, 1e-3f) << "no jump was kept for after the pause";
  EXPECT_EQ(player->transform.local_euler_angles(), heading) << "nor a turn";
  EXPECT_FALSE(joystick->isTurning);
}

TEST_F(ModalMovement, JoystickRunnerStaysUnderTheEndPanel) {
  open_level("Controls_Joystick");
  exit->EndOfLevel = true;
  h.step();
  ASSERT_TRUE(active("EndPanel"));
  const hm::Vec3 at = where();
  key_frames(30, hm::Direction::Up, {0.7f, 0.7f});
  joystick->MoveJump();
  joystick->Turn180degreeButtonIE();
  h.step(30);
  EXPECT_LT(planar_distance(where(), at), 1e-4f);
  EXPECT_NEAR(where().y, at.y, 1e-3f);
  EXPECT_FALSE(joystick->isTurning);
}

TEST_F(ModalMovement, SwipeRunnerNeitherTurnsNorRunsUnderThePausePanel) {
  open_level("Controls_Swipe");
  finger_swipe({0, 1});
  h.step(20);
  ASSERT_TRUE(swipe->moveForward);
  const hm::Vec3 heading = facing();

  gui().Pause_Button();
  const hm::Vec3 at = where();
  finger_swipe({1, 0});
  key_frames(8, hm::Direction::Left, {0, 0});
  swipe->JumpJS();
  h.step(10);
  EXPECT_EQ(where(), at);
  EXPECT_NEAR(glm::length(facing() - heading), 0.0f, 1e-5f);

  gui().UnPause_Button();
  h.step(30);
  EXPECT_NEAR(glm::length(facing() - heading), 0.0f, 1e-5f) << "no swipe was kept for after the pause";
  EXPECT_NEAR(where().y, at.y, 1e-3f) << "nor a jump";
  EXPECT_GT(glm::dot(hm::Vec3{where().x - at.x, 0, where().z - at.z}, heading), 1.0f) << "the run goes on";
}

TEST_F(ModalMovement, SwipeRunnerStopsUnderTheEndPanel) {
  open_level("Controls_Swipe");
  finger_swipe({0, 1});
  exit->EndOfLevel = true;
  h.step();
  ASSERT_TRUE(active("EndPanel"));
  const hm::Vec3 at = where();
  const hm::Vec3 heading = facing();
  finger_swipe({-1, 0});
  key_frames(8, hm::Direction::Up, {0, 1});
  swipe->JumpJS();
  h.step(20);
  EXPECT_LT(planar_distance(where(), at), 1e-4f);
  EXPECT_NEAR(where().y, at.y, 1e-3f);
  EXPECT_NEAR(glm::length(facing() - heading), 0.0f, 1e-5f);
}

}  // namespace
