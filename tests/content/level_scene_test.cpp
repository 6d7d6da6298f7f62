#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/help_path_bot.hpp"
#include "content/level/level_scene.hpp"
#include "content/procedural/assets.hpp"
#include "control/camera_relative_control.hpp"
#include "control/smooth_follow_m3.hpp"
#include "control/swipe_manager.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/control_choice.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/colliders.hpp"
#include "progress/end_timer2.hpp"
#include "progress/timer.hpp"

namespace {

// Two routes from the start line to the exit, one gem on the left, a diamond on the right.
constexpr const char* kSmallMaze =
    "level 2\n"
    "cell 3\n"
    "origin 0 0\n"
    "theme desert\n"
    "grid\n"
    "#######\n"
    "#..E..#\n"
    "#.###.#\n"
    "#.o.D.#\n"
    "###S###\n"
    "#.P.B.#\n"
    "#######\n";

class LevelScene : public ::testing::Test {
protected:
  hm::Harness h;

  void open(bool joystick = true) {
    hm::reset_process_state();
    if (joystick) game::choose_joystick_controls(h.prefs());
    auto maze = content::maze::parse_maze(kSmallMaze, "small.txt");
    ASSERT_TRUE(maze.ok()) << maze.error().to_string();
    content::register_procedural_assets(h.world());
    h.load(2, "level1", [m = *maze](hm::World& w) { content::build_level(w, m); });
  }

  int count(const char* name) {
    int n = 0;
    for (const auto& o : h.world().objects()) n += o->name == name;
    return n;
  }
};

TEST_F(LevelScene, HoldsEverythingALevelRunNeeds) {
  open();
  hm::Object* player = h.object("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->tag, "Player");
  EXPECT_NE(player->get<hm::CharacterMover>(), nullptr);
  EXPECT_NE(h.object("StartLine")->get<game::timer>(), nullptr);
  EXPECT_NE(h.object("Exit")->get<game::EndTimer2>(), nullptr);
  EXPECT_EQ(count("Gem"), 1);
  EXPECT_EQ(count("BlueGem"), 1);
  EXPECT_EQ(count("Diamond"), 1);
  EXPECT_NE(h.world().find_with_tag("MainCamera"), nullptr);
  EXPECT_EQ(h.text_of("TimerText"), "");
  h.step(2);  // the label shows the text of the frame before
  EXPECT_EQ(h.text_of("TimerText"), "0:00:00");
  EXPECT_FALSE(h.object("EndLevelPanel")->active_self());
  EXPECT_FALSE(h.object("HelpPath")->active_self()) << "the help path stays hidden until asked for";
  for (const auto& o : h.world().objects()) {
    if (o->name == "Wall") {
      EXPECT_EQ(o->tag, "StopMovement");
    }
  }
}

TEST_F(LevelScene, JoystickModeSwitchesOnTheJoystickControls) {
  open(true);
  EXPECT_TRUE(h.object("Joystick_Obj")->active_self());
  EXPECT_TRUE(h.object("Jump_Joy")->active_self());
  EXPECT_TRUE(h.object("Player")->get<game::UltimateController>()->enabled());
  EXPECT_TRUE(h.object("PlayerCamera")->get<game::SmoothFollowM3>()->enabled());
}

TEST_F(LevelScene, SwipeModeLeavesTheJoystickControlsOff) {
  h.prefs().set_string("Controls_Swipe", "cosw");
  open(false);
  EXPECT_FALSE(h.object("Joystick_Obj")->active_self());
  EXPECT_FALSE(h.object("Player")->get<game::UltimateController>()->enabled());
  EXPECT_TRUE(h.object("SwipeManager")->get<game::SwipeManager>()->enabled());
}

TEST_F(LevelScene, JoystickModeLeavesTheGestureDetectorOff) {
  open(true);
  EXPECT_FALSE(h.object("SwipeManager")->get<game::SwipeManager>()->enabled());
}

// The spawn cell has a wall to the north and a corridor of three cells to the east.
TEST_F(LevelScene, ASwipeModeRunnerFollowsTheSwipesUntilTheWallsStopIt) {
  h.prefs().set_string("Controls_Swipe", "cosw");
  open(false);
  h.step(5);
  hm::Object* player = h.object("Player");
  auto* control = player->get<game::CameraRelativeControl>();
  const hm::Vec3 start = player->transform.position();
  auto swipe = [&](hm::Vec2 direction) {
    h.touch_begin(0, {640, 360});
    h.step();
    h.touch_move(0, hm::Vec2{640, 360} + direction * 300.0f);
    h.touch_end(0);
    h.step(2);  // the controller may run before the detector within a frame
  };
  auto stopped = [&] { return h.step_until([&] { return !control->moveForward; }, 400); };

  swipe({1, 0});
  ASSERT_TRUE(control->moveForward);
  ASSERT_TRUE(stopped());
  const hm::Vec3 east = player->transform.position();
  EXPECT_GT(east.x - start.x, 2 * 3 - 1.0f) << "ran along the corridor to its east wall";
  EXPECT_NEAR(east.z, start.z, 0.1f);

  swipe({0, -1});
  ASSERT_TRUE(stopped());
  const hm::Vec3 west = player->transform.position();
  EXPECT_LT(west.x, start.x - 1.0f) << "turned around and ran to the west wall";
  EXPECT_NEAR(west.z, start.z, 0.1f);
}

// In swipe mode the footsteps follow the gestures: a swipe starts them, a tap stops them, and the
// jump sounds through the scene's sound player.
TEST_F(LevelScene, ASwipeModeRunSoundsItsStepsAndItsJump) {
  h.prefs().set_string("Controls_Swipe", "cosw");
  open(false);
  hm::Audio& audio = hm::audio(h.world());
  h.step(5);
  auto gesture = [&](hm::Vec2 travel) {
    h.touch_begin(0, {640, 360});
    h.step();
    h.touch_move(0, hm::Vec2{640, 360} + travel);
    h.touch_end(0);
    h.step(2);
  };
  EXPECT_FALSE(audio.is_playing(content::asset::kSfxStepGrass));
  gesture({300, 0});
  EXPECT_TRUE(audio.is_playing(content::asset::kSfxStepGrass)) << "a swipe starts the steps";
  gesture({0, 0});
  EXPECT_FALSE(audio.is_playing(content::asset::kSfxStepGrass)) << "a tap stops them";

  h.object("Player")->get<game::CameraRelativeControl>()->JumpJS();
  bool jumped = false;
  for (const auto& e : audio.events()) jumped |= e.kind == hm::AudioEvent::Kind::OneShot && e.clip == content::asset::kSfxJump;
  EXPECT_TRUE(jumped);
}

TEST_F(LevelScene, TheBotWalksTheHelpPathThroughTheJoystickToTheExit) {
  open();
  automation::HelpPathBot bot(automation::HelpPathBot::markers_of(h.world()));
  auto* exit = h.object("Exit")->get<game::EndTimer2>();
  bool finished = false;
  for (int frame = 0; frame < 60 * 60 && !finished; ++frame) {
    bot.drive(h.world());
    h.step();
    finished = exit->EndOfLevel;
  }
  ASSERT_TRUE(finished);
  // The clock runs from the edge of the start line to the edge of the exit: about five cells
  // of 3 units at 4.5 units a second, plus the corners.
  EXPECT_GT(exit->score, 15.0f / 4.5f * 0.8f);
  EXPECT_LT(exit->score, 15.0f / 4.5f * 1.6f);
  EXPECT_TRUE(h.prefs().has_key("0HScoreLevel1"));
  h.step();
  EXPECT_TRUE(h.object("EndLevelPanel")->active_self());
}

TEST_F(LevelScene, ARunSoundsLikeALevelFromTheFirstFrameToTheExit) {
  open();
  hm::Audio& audio = hm::audio(h.world());
  auto one_shots = [&] {
    std::vector<std::string> out;
    for (const auto& e : audio.events()) {
      if (e.kind == hm::AudioEvent::Kind::OneShot) out.push_back(e.object_name + ":" + e.clip);
    }
    return out;
  };
  h.step();
  const hm::Voice* music = audio.voice_of(*h.object("MusicSwitcher")->get<hm::AudioSource>());
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->state, hm::VoiceState::Playing) << "the desert tune of level index 2 starts on the first frame";
  EXPECT_EQ(music->clip->name, content::asset::kMusicDesert);
  EXPECT_TRUE(music->loop);
  h.step(30);
  EXPECT_FALSE(audio.is_playing(content::asset::kSfxStepGrass)) << "no footsteps while the runner stands";

  automation::HelpPathBot bot(automation::HelpPathBot::markers_of(h.world()));
  auto* exit = h.object("Exit")->get<game::EndTimer2>();
  int frames_with_steps = 0;
  for (int frame = 0; frame < 60 * 60 && !exit->EndOfLevel; ++frame) {
    bot.drive(h.world());
    h.step();
    frames_with_steps += audio.is_playing(content::asset::kSfxStepGrass);
  }
  ASSERT_TRUE(exit->EndOfLevel);
  EXPECT_GT(frames_with_steps, 60) << "the footsteps loop while the runner runs";
  h.set_joystick("Movement", {0, 0});  // the player lets go of the stick
  h.step();
  std::vector<std::string> jingles;
  for (const std::string& shot : one_shots()) {
    if (shot.find("sfx_start") != std::string::npos || shot.find("sfx_success") != std::string::npos) jingles.push_back(shot);
  }
  EXPECT_EQ(jingles, (std::vector<std::string>{std::string("MusicSwitcher:") + content::asset::kSfxStart,
                                               std::string("MusicSwitcher:") + content::asset::kSfxSuccess}));
  EXPECT_FALSE(audio.is_playing(content::asset::kMusicDesert)) << "the level end silences the music";
  EXPECT_FALSE(audio.is_playing(content::asset::kSfxStepGrass));
}

TEST_F(LevelScene, PressingJumpByKeyboardGoesThroughTheJumpButton) {
  open();
  h.step(30);  // land first
  auto* controller = h.object("Player")->get<game::UltimateController>();
  h.press("jump");
  h.step();
  EXPECT_GT(controller->velocity.y, 0.0f);
}

}  // namespace
