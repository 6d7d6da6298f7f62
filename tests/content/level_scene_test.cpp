/*
 * Builds one small maze as a real level in a headless harness, plays it through touches, keys,
 * joystick and button presses, and checks what the scene does. The flow is the same throughout:
 * store the preferences that matter, call open(), step some frames, act, step again, then look at
 * the objects. Preferences come before open() because the level applies the stored choices on its
 * first frames. The parameterised fixtures derive from the plain one and repeat a test per control
 * mode, character or end-panel button. Input takes effect when a frame is stepped, so nearly every
 * action is followed by a step before its result is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/help_path_bot.hpp"
#include "content/level/level_scene.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "content/character/shirt_textures.hpp"
#include "control/camera_relative_control.hpp"
#include "control/smooth_follow_with_camera_bumper.hpp"
#include "control/smooth_follow_m3.hpp"
#include "control/swipe_manager.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/control_choice.hpp"
#include "flow/gui_controller.hpp"
#include "flow/roster.hpp"
#include "flow/script_hub.hpp"
#include "platform/animation/animator.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/rect_layout.hpp"
#include "progress/end_timer2.hpp"
#include "progress/timer.hpp"

namespace {

// Two routes from the start line to the exit, one gem on the left, a diamond on the right.
constexpr const char* kSmallMazeBody =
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

// The small maze as the level of this index.
content::maze::Maze small_maze(int level_index) {
  // The index only changes the header line put before the shared body, so the same grid can stand
  // in for whichever level a test asks for: index 2 gives "level 2", then "cell 3" and the rest.
  auto maze = content::maze::parse_maze("level " + std::to_string(level_index) + "\n" + kSmallMazeBody, "small.txt");
  // A non-fatal check, since gtest's fatal ones need a function that returns void. After a failure
  // the test goes on with an empty maze, and the result is not dereferenced.
  EXPECT_TRUE(maze.ok()) << maze.error().to_string();
  return maze.ok() ? *maze : content::maze::Maze{};
}

// gtest makes a new fixture object for each test, so worlds and preferences are not shared between
// them. Only process-wide state could carry over, and open() resets that.
class LevelScene : public ::testing::Test {
protected:
  // Available before open() is called, which is what lets a test write its preferences first.
  hm::Harness h;

  // The level opened directly, as `--level N` does; the scenes the level leads to (the menu, the
  // next level) are registered as plain marked scenes.
  void open(bool joystick = true, int level_index = 2) {
    // Tests may run one after another in a single process, so whatever an earlier level left in
    // process-wide state is cleared before this one is built.
    hm::reset_process_state();
    // With false nothing is stored here: the swipe tests write their own Controls_Swipe key before
    // they call open().
    if (joystick) game::choose_joystick_controls(h.prefs());
    content::register_procedural_assets(h.world());
    h.world().scenes().add(0, "menu", [](hm::World& w) { w.create("MenuScene"); });
    // Scene names run one behind the build indices. For index 2 the level itself is "level1" at 2
    // and its successor is "level2" at 3. The last level gets no successor.
    if (level_index < content::kLastLevelIndex) {
      h.world().scenes().add(level_index + 1, "level" + std::to_string(level_index),
                             [](hm::World& w) { w.create("NextLevelScene"); });
    }
    // The maze is parsed now and held by value inside the builder, so the builder does not depend
    // on a local of open() when the scene is built.
    h.load(level_index, "level" + std::to_string(level_index - 1),
           [m = small_maze(level_index)](hm::World& w) { content::build_level(w, m); });
  }

  // Compares whole names, so "BlueGem" is not counted as a "Gem". Each match adds one, because the
  // comparison's bool converts to 0 or 1.
  int count(const char* name) {
    int n = 0;
    for (const auto& o : h.world().objects()) n += o->name == name;
    return n;
  }
};

// The expected pickups come from the letters in the small grid: one o, one B and one D, hence one
// object of each kind. A change to the grid has to be matched here.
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
  // No frame has been stepped since open(), so this is the label as built, before the clock has
  // written anything into it.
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

// The spawn cell has a wall to the north and a corridor of three cells to the east.
TEST_F(LevelScene, ASwipeModeRunnerFollowsTheSwipesUntilTheWallsStopIt) {
  // Has to be stored before the level opens, because the mode is applied on its first frame; a
  // later change would leave the joystick or no mode in charge of this run.
  h.prefs().set_string("Controls_Swipe", "cosw");
  open(false);
  h.step(5);
  hm::Object* player = h.object("Player");
  auto* control = player->get<game::CameraRelativeControl>();
  const hm::Vec3 start = player->transform.position();
  // The touch begins in a frame of its own, then moves 300 pixels and lifts within the next one.
  // From {640, 360} a swipe of {1, 0} ends at {940, 360} and one of {0, -1} at {640, 60}.
  auto swipe = [&](hm::Vec2 direction) {
    h.touch_begin(0, {640, 360});
    h.step();
    h.touch_move(0, hm::Vec2{640, 360} + direction * 300.0f);
    h.touch_end(0);
    h.step(2);  // the controller may run before the detector within a frame
  };
  // Gives the runner at most 400 frames to hit a wall and clear moveForward. Running out of frames
  // returns false, so a runner that never stops fails the assertion instead of hanging the test.
  auto stopped = [&] { return h.step_until([&] { return !control->moveForward; }, 400); };
  // The swipe mode's camera rides behind the runner (4 back, over the walls), whichever way it
  // turned.
  auto expect_camera_behind = [&](const char* where) {
    // The height is dropped from the offset so that only the distance and direction on the floor
    // are judged. A dot product below -0.7 puts the camera within about 45 degrees of straight
    // behind the runner.
    const hm::Vec3 offset = h.object("PlayerCamera")->transform.position() - player->transform.position();
    const hm::Vec3 flat{offset.x, 0, offset.z};
    EXPECT_LT(glm::length(flat), 4.5f) << where;
    EXPECT_LT(glm::dot(hm::normalized_or_zero(flat), player->transform.forward()), -0.7f) << where;
  };

  swipe({1, 0});
  ASSERT_TRUE(control->moveForward);
  ASSERT_TRUE(stopped());
  const hm::Vec3 east = player->transform.position();
  expect_camera_behind("at the east wall");
  // The bound is 5 units. The centre of the last corridor cell is 9 units east of the spawn's, and
  // 5 units is already inside the second cell, so stopping in the spawn cell or the first one
  // fails.
  EXPECT_GT(east.x - start.x, 2 * 3 - 1.0f) << "ran along the corridor to its east wall";
  EXPECT_NEAR(east.z, start.z, 0.1f);

  // The direction is relative to the runner, who now faces east: a swipe down turns him round to
  // the west instead of sending him south.
  swipe({0, -1});
  ASSERT_TRUE(stopped());
  const hm::Vec3 west = player->transform.position();
  // Measured from the spawn and not from the east wall, so he must have run back the whole way and
  // on into the one cell west of it.
  EXPECT_LT(west.x, start.x - 1.0f) << "turned around and ran to the west wall";
  EXPECT_NEAR(west.z, start.z, 0.1f);
  expect_camera_behind("at the west wall");
}

// In swipe mode the footsteps follow the gestures: a swipe starts them, a tap stops them, and the
// jump sounds through the scene's sound player.
TEST_F(LevelScene, ASwipeModeRunSoundsItsStepsAndItsJump) {
  h.prefs().set_string("Controls_Swipe", "cosw");
  open(false);
  hm::Audio& audio = hm::audio(h.world());
  h.step(5);
  // Takes the whole travel in pixels, so the same steps make a swipe with {300, 0} and a tap with
  // {0, 0}, where the finger lifts where it came down.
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

  // The jump is called directly and no frame is stepped before the log is read, so the sound has
  // to be logged during the call itself.
  h.object("Player")->get<game::CameraRelativeControl>()->JumpJS();
  bool jumped = false;
  for (const auto& e : audio.events()) jumped |= e.kind == hm::AudioEvent::Kind::OneShot && e.clip == content::asset::kSfxJump;
  EXPECT_TRUE(jumped);
}

TEST_F(LevelScene, TheBotWalksTheHelpPathThroughTheJoystickToTheExit) {
  open();
  // The bot takes its route from markers in the built world, so it can only be made after open().
  automation::HelpPathBot bot(automation::HelpPathBot::markers_of(h.world()));
  auto* exit = h.object("Exit")->get<game::EndTimer2>();
  bool finished = false;
  // The frame limit turns a stuck runner into a failed assertion. Within the loop the bot sets the
  // joystick first, so the frame stepped right after already runs on that input.
  for (int frame = 0; frame < 60 * 60 && !finished; ++frame) {
    bot.drive(h.world());
    h.step();
    finished = exit->EndOfLevel;
  }
  ASSERT_TRUE(finished);
  // The clock runs from the edge of the start line to the edge of the exit: about five cells
  // of 3 units at 4.5 units a second, plus the corners.
  EXPECT_GT(exit->score, 15.0f / 4.5f * 0.8f);
  // Fifteen units at 4.5 a second take 3.33 seconds, so the two factors allow scores from about
  // 2.67 to 5.33. The window is wide because the corners and the exact edges crossed change the
  // time.
  EXPECT_LT(exit->score, 15.0f / 4.5f * 1.6f);
  // The number in the key matches the scene name "level1", one below the build index 2 the level
  // was opened at.
  EXPECT_TRUE(h.prefs().has_key("0HScoreLevel1"));
  // The loop ends on the very frame after which EndOfLevel first reads true, so one more frame
  // passes before the panel is expected.
  h.step();
  EXPECT_TRUE(h.object("EndLevelPanel")->active_self());
}

TEST_F(LevelScene, ARunSoundsLikeALevelFromTheFirstFrameToTheExit) {
  open();
  hm::Audio& audio = hm::audio(h.world());
  // Joins the playing object's name to the clip, so a comparison shows who made the sound as well
  // as which one. The log reaches back to the first frame, which is why the start jingle can still
  // be found after the run.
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
    // Counts frames and not starts: the footsteps must be heard on more than 60 of them, so a step
    // sound that only blips once does not pass.
    frames_with_steps += audio.is_playing(content::asset::kSfxStepGrass);
  }
  ASSERT_TRUE(exit->EndOfLevel);
  EXPECT_GT(frames_with_steps, 60) << "the footsteps loop while the runner runs";
  h.set_joystick("Movement", {0, 0});  // the player lets go of the stick
  h.step();
  // Other one-shots of the run are left out, so only the two jingles are compared. Comparing whole
  // lists demands exactly one of each, the start before the success.
  std::vector<std::string> jingles;
  for (const std::string& shot : one_shots()) {
    if (shot.find("sfx_start") != std::string::npos || shot.find("sfx_success") != std::string::npos) jingles.push_back(shot);
  }
  EXPECT_EQ(jingles, (std::vector<std::string>{std::string("MusicSwitcher:") + content::asset::kSfxStart,
                                               std::string("MusicSwitcher:") + content::asset::kSfxSuccess}));
  EXPECT_FALSE(audio.is_playing(content::asset::kMusicDesert)) << "the level end silences the music";
  EXPECT_FALSE(audio.is_playing(content::asset::kSfxStepGrass));
}

// ---------------------------------------------------------------- the level's interface

// Every object and component the scene controller switches is there under the name the game
// looks it up by, and the controller has each of them.
TEST_F(LevelScene, TheControllerHoldsEveryPartOfTheLevelItSwitches) {
  open();
  for (const char* name : {"OnScreen_GUI", "Panel_Pause", "ButtonMap", "ButtonMap_Off", "Joystick_Obj",
                           "Joystick_180button", "Jump_Joy", "Jump_Swipe", "LoadingScreen", "PlayerSpawn",
                           "EndLevelPanel", "maze_tulow", "maze_rekaL", "maze_rekaP"}) {
    // Not fatal, so a single run reports every missing name and not just the first.
    EXPECT_NE(h.object(name), nullptr) << name;
  }
  auto* gui = h.object("GUIController")->get<game::GUIController>();
  ASSERT_NE(gui, nullptr);
  // Each comparison is made while the list is built and checked afterwards by name, so one broken
  // link does not hide the next. CameraMap is tested differently: it must be set and have a child
  // called MapCamera.
  const std::vector<std::pair<const char*, bool>> fields = {
      {"OnScreen_GUI", gui->OnScreen_GUI.get() == h.object("OnScreen_GUI")},
      {"Panel_Pause", gui->Panel_Pause.get() == h.object("Panel_Pause")},
      {"LoadingScreen", gui->LoadingScreen.get() == h.object("LoadingScreen")},
      {"CameraPlayer", gui->CameraPlayer.get() == h.world().find_with_tag("MainCamera")},
      {"CameraMap", gui->CameraMap && gui->CameraMap->find_child("MapCamera")},
      {"ButtonMap", gui->ButtonMap.get() == h.object("ButtonMap")},
      {"ButtonMap_Off", gui->ButtonMap_Off.get() == h.object("ButtonMap_Off")},
      {"Joystick_Obj", gui->Joystick_Obj.get() == h.object("Joystick_Obj")},
      {"Joystick_180button", gui->Joystick_180button.get() == h.object("Joystick_180button")},
      {"Jump_Joy", gui->Jump_Joy.get() == h.object("Jump_Joy")},
      {"Jump_Swipe", gui->Jump_Swipe.get() == h.object("Jump_Swipe")},
      {"_UltimateController", gui->_UltimateController.get() == h.object("Player")->get<game::UltimateController>()},
      {"_SwipeManager", gui->_SwipeManager.get() == h.object("SwipeManager")->get<game::SwipeManager>()},
      {"_SmoothFollowWithCameraBumper",
       gui->_SmoothFollowWithCameraBumper.get() == h.object("PlayerCamera")->get<game::SmoothFollowWithCameraBumper>()},
      {"_SmoothFollowM3", gui->_SmoothFollowM3.get() == h.object("PlayerCamera")->get<game::SmoothFollowM3>()},
      {"_asorce", gui->_asorce.get() == h.object("MusicSwitcher")->get<hm::AudioSource>()},
      {"sound_gems", gui->sound_gems && gui->sound_gems->name == content::asset::kSfxGem},
  };
  for (const auto& [field, wired] : fields) EXPECT_TRUE(wired) << field;
  EXPECT_NE(h.object("Canvas")->get<game::ScriptHub>(), nullptr) << "the buttons call the hub on the canvas";
}

// One row of the table below: the object to look up and what its button component must hold.
struct LevelButton {
  const char* object;
  const char* operation;
  bool keyboard_focus;  // the controls with keys of their own leave the focus to the arrows
};

// Each button names the operation it calls; the running controls keep out of the keyboard focus.
TEST_F(LevelScene, EveryButtonNamesItsOperation) {
  open();
  const LevelButton buttons[] = {
      {"ButtonPause", "Hub_GUI_pause", false},
      {"ButtonMap", "Hub_GUI_MapEnable", false},
      {"ButtonMap_Off", "Hub_GUI_MapDisable", false},
      {"Jump_Joy", "MoveJump", false},
      {"Joystick_180button", "Turn180degreeButtonIE", false},
      {"Jump_Swipe", "JumpJS", false},
      {"ButtonResume", "Hub_Pause_Resume", true},
      {"ButtonMainMenu", "Hub_Pause_MainMenu", true},
      {"ButtonNextLevel", "Hub_End_PlayNextLevel", true},
      {"ButtonEndMenu", "Hub_End_ExitToMainMenu", true},
  };
  for (const LevelButton& b : buttons) {
    hm::Object* o = h.object(b.object);
    ASSERT_NE(o, nullptr) << b.object;
    auto* button = o->get<hm::Button>();
    // Fatal, since the next lines read through the pointer.
    ASSERT_NE(button, nullptr) << b.object;
    EXPECT_EQ(button->operation, b.operation) << b.object;
    EXPECT_EQ(button->keyboard_focus, b.keyboard_focus) << b.object;
  }
  // The table only covers the buttons it lists. This sweep goes over all the objects in the world,
  // so a button added to the level without an operation is caught even if nobody extends the
  // table.
  int unnamed = 0;
  for (const auto& o : h.world().objects()) {
    if (auto* button = o->get<hm::Button>(); button && button->operation.empty()) ++unnamed;
  }
  EXPECT_EQ(unnamed, 0) << "a button without an operation name";
}

// The name becomes the suffix of the test's name; the flag decides both which mode is stored and
// what is expected.
struct ControlMode {
  const char* name;
  bool joystick;
};

// LevelScene already is a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LevelControlMode : public LevelScene, public ::testing::WithParamInterface<ControlMode> {};

// The stored mode is applied on the level's first frame: its controls, controller and camera on,
// the other mode's off.
TEST_P(LevelControlMode, TheFirstFrameSwitchesOnTheStoredModeOnly) {
  const bool joystick = GetParam().joystick;
  if (!joystick) h.prefs().set_string("Controls_Swipe", "cosw");
  open(joystick);
  // Exactly one frame: the modes have to be settled after the first, not some frames later.
  h.step();
  // The flag itself is the expected value, so the same lines check that the joystick's parts are
  // on in one run and off in the other. The swipe parts below use its negation.
  for (const char* name : {"Joystick_Obj", "Joystick_180button", "Jump_Joy"}) {
    EXPECT_EQ(h.object(name)->active_self(), joystick) << name;
  }
  EXPECT_EQ(h.object("Jump_Swipe")->active_self(), !joystick);
  EXPECT_EQ(h.object("Player")->get<game::UltimateController>()->enabled(), joystick);
  EXPECT_EQ(h.object("SwipeManager")->get<game::SwipeManager>()->enabled(), !joystick);
  EXPECT_EQ(h.object("PlayerCamera")->get<game::SmoothFollowM3>()->enabled(), joystick);
  EXPECT_EQ(h.object("PlayerCamera")->get<game::SmoothFollowWithCameraBumper>()->enabled(), !joystick);
  // The exception to the switching: this controller is expected to be enabled in both modes.
  EXPECT_TRUE(h.object("Player")->get<game::CameraRelativeControl>()->enabled()) << "idles in joystick mode";
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelControlMode,
                         ::testing::Values(ControlMode{"Joystick", true}, ControlMode{"Swipe", false}),
                         [](const ::testing::TestParamInfo<ControlMode>& p) { return std::string(p.param.name); });

// The jump of each mode is one button and the keyboard's jump key, whichever mode is on.
TEST_P(LevelControlMode, TheJumpKeyJumpsThroughTheModesJumpButton) {
  const bool joystick = GetParam().joystick;
  if (!joystick) h.prefs().set_string("Controls_Swipe", "cosw");
  open(joystick);
  h.step(30);  // land first
  h.press("jump");
  h.step();
  // Each controller keeps a velocity of its own, so the one belonging to the stored mode has to be
  // asked. A positive y means the runner is moving up one frame after the key press.
  const float rising = joystick ? h.object("Player")->get<game::UltimateController>()->velocity.y
                                : h.object("Player")->get<game::CameraRelativeControl>()->velocity.y;
  EXPECT_GT(rising, 0.0f);
}

class LevelCharacter : public LevelScene, public ::testing::WithParamInterface<game::CharacterEntry> {};

// The selected character runs the level: its object stays, the other five go, and its own
// animation follows the joystick.
TEST_P(LevelCharacter, OnlyTheSelectedCharacterStaysAndRuns) {
  const game::CharacterEntry& chosen = GetParam();
  h.prefs().set_string(std::string(chosen.select_key), std::string(chosen.code));
  open();
  // Taken before any frame has run, when all the characters are still there. The same count after
  // two frames shows that the others were removed by the selection and not simply left out of the
  // build.
  for (const auto& entry : game::kCharacters) {
    EXPECT_EQ(count(std::string(entry.level_object).c_str()), 1) << entry.level_object << " is built";
  }
  h.step(2);
  for (const auto& entry : game::kCharacters) {
    const int expected = entry.character == chosen.character ? 1 : 0;
    EXPECT_EQ(count(std::string(entry.level_object).c_str()), expected) << entry.level_object;
  }
  hm::Object* model = h.object(chosen.level_object);
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->active_in_hierarchy());
  // This speed belongs to the swipe controller, yet it is set from the roster entry in joystick
  // mode too.
  EXPECT_EQ(h.object("Player")->get<game::CameraRelativeControl>()->speed, chosen.swipe_speed);

  h.set_joystick("Movement", {0, 1});
  h.step(20);
  EXPECT_TRUE(model->get<hm::Animator>()->is_playing("run")) << "the selected model's own animation runs";
}

TEST_P(LevelCharacter, InSwipeModeTheSelectedCharacterRunsOnASwipe) {
  const game::CharacterEntry& chosen = GetParam();
  h.prefs().set_string(std::string(chosen.select_key), std::string(chosen.code));
  h.prefs().set_string("Controls_Swipe", "cosw");
  open(false);
  h.step(5);
  // Looked up after the first frames, once the selection has been applied, and then reused, so
  // idle and run are read from the same animator.
  hm::Animator* animator = h.object(chosen.level_object)->get<hm::Animator>();
  EXPECT_TRUE(animator->is_playing("idle"));
  h.touch_begin(0, {640, 360});
  h.step();
  h.touch_move(0, {940, 360});
  h.touch_end(0);
  h.step(3);
  EXPECT_TRUE(animator->is_playing("run")) << "the swipe mode's animation follows the runner";
}

INSTANTIATE_TEST_SUITE_P(Roster, LevelCharacter, ::testing::ValuesIn(game::kCharacters),
                         [](const ::testing::TestParamInfo<game::CharacterEntry>& p) {
                           // gtest accepts only letters, digits and underscores in a test name and
                           // needs each one to be unique, so the roster's object names have to
                           // keep to that.
                           return std::string(p.param.level_object);
                         });

// With no character selected yet the default one stands in and the others wait hidden.
TEST_F(LevelScene, WithoutASelectionTheDefaultCharacterRuns) {
  // No selection key is written, and that is the whole setup of this case.
  open();
  h.step(2);
  EXPECT_TRUE(h.object("maze_character")->active_in_hierarchy());
  for (const auto& entry : game::kCharacters) {
    // Unlike after a selection, these objects must still exist: the lookup is used without a null
    // check, and only their active flag is off.
    if (entry.character != game::Character::Maze) {
      EXPECT_FALSE(h.object(entry.level_object)->active_self()) << entry.level_object;
    }
  }
}

TEST_F(LevelScene, TheDefaultCharacterWearsTheStoredShirt) {
  h.prefs().set_string("Instantiate_Maze", "InMa");
  h.prefs().set_string("Instantiate_Mexico", "InMexi");
  open();
  h.step(2);
  const content::ShirtTextures& shirts = content::shirt_textures();
  // The shirt sits in a different material slot per part: slot 0 on maze_tulow, slot 1 on
  // maze_rekaL and maze_rekaP.
  EXPECT_EQ(h.object("maze_tulow")->get<hm::MeshRenderer>()->material(0).main_texture, shirts.tulowTexture_mexico);
  EXPECT_EQ(h.object("maze_rekaL")->get<hm::MeshRenderer>()->material(1).main_texture, shirts.rekaLTexture_mexico);
  EXPECT_EQ(h.object("maze_rekaP")->get<hm::MeshRenderer>()->material(1).main_texture, shirts.rekaPTexture_mexico);
}

// The pause button freezes the level behind its panel; Resume brings it back.
TEST_F(LevelScene, ThePauseButtonPausesAndResumeResumes) {
  open();
  h.step(5);
  ASSERT_TRUE(h.press_button("ButtonPause"));
  h.step();
  EXPECT_EQ(h.world().time().time_scale, 0.0f);
  EXPECT_TRUE(h.object("Panel_Pause")->active_self());
  EXPECT_FALSE(h.object("OnScreen_GUI")->active_self());
  // Read after the frame that paused. With a time scale of 0 each further frame adds exactly
  // nothing, so the comparison can be exact.
  const float frozen = h.world().time().time;
  h.step(30);
  EXPECT_EQ(h.world().time().time, frozen) << "no game time passes while paused";

  // Frames are still processed while game time stands still, which is how a button can end the
  // pause.
  ASSERT_TRUE(h.press_button("ButtonResume"));
  h.step();
  EXPECT_EQ(h.world().time().time_scale, 1.0f);
  EXPECT_FALSE(h.object("Panel_Pause")->active_self());
  EXPECT_TRUE(h.object("OnScreen_GUI")->active_self());
}

// Esc (the "pause" press) pauses a running level and resumes a paused one.
TEST_F(LevelScene, ThePauseKeyPausesAndResumes) {
  open();
  h.step(5);
  h.press("pause");
  h.step();
  EXPECT_EQ(h.world().time().time_scale, 0.0f);
  EXPECT_TRUE(h.object("Panel_Pause")->active_self());
  // The same key again, with a frame stepped in between so that the first press has been handled
  // before the second arrives.
  h.press("pause");
  h.step();
  EXPECT_EQ(h.world().time().time_scale, 1.0f);
  EXPECT_FALSE(h.object("Panel_Pause")->active_self());
}

// From the pause panel the menu loads behind the loading screen, whose bar follows the load.
TEST_F(LevelScene, MainMenuFromThePauseLoadsTheMenuBehindTheLoadingScreen) {
  open();
  // Stretches the load over ten frames, so the bar can be seen part of the way; the samples below
  // are taken three and six frames after the loading screen appears.
  h.world().set_load_frames(10);
  h.step(5);
  ASSERT_TRUE(h.press_button("ButtonPause"));
  h.step();
  ASSERT_TRUE(h.press_button("ButtonMainMenu"));
  // Belongs to the level, so the pointer is good only until the menu replaces the scene; it is not
  // used after that.
  hm::Object* loading = h.object("LoadingScreen");
  ASSERT_TRUE(h.step_until([&] { return loading->active_self(); }, 120)) << "the loading screen shows";
  hm::RectLayout* fill = h.object("LoadingBarFill")->get<hm::RectLayout>();
  h.step(3);
  const float early = fill->size.x;
  h.step(3);
  EXPECT_GT(fill->size.x, early) << "the bar grows with the load";
  EXPECT_GT(early, 0.0f);
  h.step();  // the label shows the text of the frame before
  EXPECT_NE(h.text_of("LoadingPercent"), "0%");
  ASSERT_TRUE(h.step_until([&] { return h.world().active_scene_index() == 0; }, 60));
  h.step();
  EXPECT_NE(h.object("MenuScene"), nullptr);
  // The menu was opened from a paused level, so the time scale of 0 must not follow into it.
  EXPECT_EQ(h.world().time().time_scale, 1.0f);
}

// The runner reaches the exit: the end panel opens over the level without its running controls.
void finish(hm::Harness& h) {
  // The level runs a few frames first. Then the exit's flag is set by hand, which spares the walk,
  // and two more frames let the level react to it.
  h.step(5);
  h.object("Exit")->get<game::EndTimer2>()->EndOfLevel = true;
  h.step(2);
}

// One way out of the end panel. The scene and marker match the plain scenes that open() registers,
// so they hold for its default level index.
struct EndButton {
  const char* name;
  const char* button;
  int scene;  // the build index it leads to from level index 2
  const char* marker;
};

class LevelEndPanel : public LevelScene, public ::testing::WithParamInterface<EndButton> {};

TEST_P(LevelEndPanel, LeadsWhereItsButtonSays) {
  open();
  finish(h);
  ASSERT_TRUE(h.object("EndLevelPanel")->active_self());
  EXPECT_FALSE(h.object("OnScreen_GUI")->active_self()) << "nothing left to steer with over the panel";
  ASSERT_TRUE(h.press_button(GetParam().button));
  ASSERT_TRUE(h.step_until([&] { return h.world().active_scene_index() == GetParam().scene; }, 120));
  h.step();
  // The marker object is created by the target scene's own builder, so finding it shows that the
  // scene was really built and not just that the index changed.
  EXPECT_NE(h.object(GetParam().marker), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LevelEndPanel,
                         ::testing::Values(EndButton{"NextLevel", "ButtonNextLevel", 3, "NextLevelScene"},
                                           EndButton{"Menu", "ButtonEndMenu", 0, "MenuScene"}),
                         [](const ::testing::TestParamInfo<EndButton>& p) { return std::string(p.param.name); });

// The last level has no level after it: its end panel offers the menu alone.
TEST_F(LevelScene, TheLastLevelsEndPanelOffersOnlyTheMenu) {
  open(true, content::kLastLevelIndex);
  finish(h);
  ASSERT_TRUE(h.object("EndLevelPanel")->active_self());
  // The button is absent, not hidden: the lookup also finds inactive objects, such as the end
  // panel before it opens.
  EXPECT_EQ(h.object("ButtonNextLevel"), nullptr);
  EXPECT_TRUE(h.object("ButtonEndMenu")->active_in_hierarchy());
}

// The map view swaps the cameras and the buttons, and back.
TEST_F(LevelScene, TheMapButtonsSwitchTheMapViewOnAndOff) {
  open();
  h.step(5);
  ASSERT_TRUE(h.press_button("ButtonMap"));
  h.step();
  EXPECT_TRUE(h.object("MapRig")->active_self());
  EXPECT_FALSE(h.object("PlayerCamera")->active_self());
  // Checked through its parents as well, so this button must lie outside OnScreen_GUI, which is
  // off while the map is shown; otherwise there would be no way back.
  EXPECT_TRUE(h.object("ButtonMap_Off")->active_in_hierarchy());
  EXPECT_FALSE(h.object("OnScreen_GUI")->active_self());
  ASSERT_TRUE(h.press_button("ButtonMap_Off"));
  h.step();
  EXPECT_FALSE(h.object("MapRig")->active_self());
  EXPECT_TRUE(h.object("PlayerCamera")->active_self());
  EXPECT_TRUE(h.object("ButtonMap")->active_in_hierarchy());
}

}  // namespace
