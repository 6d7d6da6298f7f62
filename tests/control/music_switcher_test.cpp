// The scene's sound player, read through the audio state: which voice plays which clip, and the
// one-shots fired, by source.
//
//   MusicSwitcher  AudioSource (music, jingles, effects) + musicSwitcher
//   Player         CharacterMover, CameraRelativeControl, AudioSource (footstep loop, jump)
//   Ambience       a looping source of the scene, playing from the start
//   Floor, StartLine (timer), Exit (EndTimer2)
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "control/camera_relative_control.hpp"
#include "control/music_switcher.hpp"
#include "flow/control_choice.hpp"
#include "flow/inst_character.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/character_mover.hpp"
#include "progress/end_timer2.hpp"
#include "progress/timer.hpp"
#include "support/solid_box.hpp"

namespace {

// A silent clip at 1000 samples a second, so 0.2 s is 200 samples. Only its name and length matter
// to the tests.
hm::ClipHandle clip(const char* name, float seconds) {
  return std::make_shared<const hm::AudioClip>(
      hm::AudioClip{name, 1000, std::vector<float>(static_cast<std::size_t>(1000 * seconds), 0.0f)});
}

// Tests set the signals by hand on the clock, the exit, the runner's control and its mover, step
// frames, and read the result from the audio state through playing() and one_shots().
class SoundScene : public ::testing::Test {
protected:
  hm::Harness h;
  game::musicSwitcher* sound = nullptr;
  game::CameraRelativeControl* control = nullptr;
  hm::CharacterMover* mover = nullptr;
  hm::AudioSource* steps = nullptr;
  hm::AudioSource* ambience = nullptr;
  game::timer* clock = nullptr;
  game::EndTimer2* exit = nullptr;

  void SetUp() override { hm::reset_process_state(); }

  // Loads the scene under `level_index` and runs its first frame.
  void open(int level_index, bool joystick = false) {
    // Stored before the scene loads, so the components find the mode already chosen on their first
    // frame.
    if (joystick) game::choose_joystick_controls(h.prefs());
    h.load(level_index, "sound" + std::to_string(level_index), [this](hm::World& w) {
      test::solid_box(w, "Floor", {0, -0.5f, 0}, {50, 1, 50});

      hm::Object& player = w.create("Player");
      player.tag = "Player";
      // With a height of 2 the feet are at y 0, on the floor's top face.
      player.transform.local_position = {0, 1.0f, 0};
      mover = &player.add<hm::CharacterMover>();
      mover->height = 2.0f;
      control = &player.add<game::CameraRelativeControl>();
      steps = &player.add<hm::AudioSource>();
      steps->loop = true;

      ambience = &w.create("Ambience").add<hm::AudioSource>();
      ambience->clip = clip("wind", 5);
      ambience->loop = true;
      ambience->play_on_awake = true;

      clock = &w.create("StartLine").add<game::timer>();
      exit = &w.create("Exit").add<game::EndTimer2>();

      hm::Object& o = w.create("MusicSwitcher");
      // The switcher is added last, when the sources of the player, the ambience and its own
      // object already exist. A source created later is not among those it silences at the end of
      // a level.
      o.add<hm::AudioSource>();
      sound = &o.add<game::musicSwitcher>();
      sound->menuMusic = clip("menu", 5);
      sound->hedgeMusic = clip("hedge", 5);
      sound->desertMusic = clip("desert", 5);
      sound->rainyMusic = clip("rainy", 5);
      sound->circleMusic = clip("circle", 5);
      sound->volcanoMusic = clip("volcano", 5);
      sound->footstepsGrass = clip("grass", 1);
      sound->footstepsSideWalk = clip("sidewalk", 1);
      sound->footsteps = sound->footstepsGrass;
      sound->success = clip("success", 0.5f);
      sound->start = clip("start", 0.5f);
      sound->jump = clip("jump", 0.2f);
      sound->cartoonfight = clip("fight", 0.2f);
      sound->gemsound = clip("gem", 0.2f);
      sound->shieldsound = clip("shield", 0.2f);
      sound->scarysound = clip("scary", 0.2f);
      sound->speedsound = clip("speed", 0.2f);
      // Both fields name the player's source, so the jump and the footstep loop come from "Player"
      // in the lists below, while music, jingles and effects come from "MusicSwitcher".
      sound->mainAudioSource = steps;
      sound->FootstepsAudioSource = steps;
      sound->CameraRelativeControlScript = control;
      sound->EndTimer2Script = exit;
      sound->timerScript = clock;
    });
    h.step();
  }

  hm::Audio& audio() { return hm::audio(h.world()); }

  // The clips playing now, as "object:clip".
  std::vector<std::string> playing() {
    // Sorted, so comparisons do not depend on the order in which voices started. A voice without a
    // clip reads "object:-".
    std::vector<std::string> out;
    for (const hm::Voice* v : audio().playing()) out.push_back(v->object_name + ":" + (v->clip ? v->clip->name : "-"));
    std::sort(out.begin(), out.end());
    return out;
  }

  // The one-shots fired so far, as "object:clip".
  std::vector<std::string> one_shots() {
    // Kept in firing order and counted from the start of the scene, so a test compares the whole
    // history and catches a jingle that fires twice.
    std::vector<std::string> out;
    for (const auto& e : audio().events()) {
      if (e.kind == hm::AudioEvent::Kind::OneShot) out.push_back(e.object_name + ":" + e.clip);
    }
    return out;
  }

  // Stands the runner on the floor, as a run frame of the controller leaves it.
  void ground() {
    // Far more than the gap to the floor, which stops the fall; the contact is what sets the
    // grounded state. A failed assertion here ends only this helper, not the test that called it.
    mover->move({0, -10, 0});
    ASSERT_TRUE(mover->is_grounded());
  }
};

struct MusicCase {
  const char* name;
  int level_index;
  const char* music;
};

void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class MusicByLevel : public SoundScene, public ::testing::WithParamInterface<MusicCase> {};

// Checks the voice itself after one frame, then the whole scene much later, so both the choice of
// clip and the looping are covered.
TEST_P(MusicByLevel, StartsLoopingOnTheOwnSourceOnTheFirstFrame) {
  open(GetParam().level_index);
  EXPECT_EQ(sound->LevelIndex, GetParam().level_index);
  const hm::Voice* music = audio().voice_of(*sound->object().get<hm::AudioSource>());
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->state, hm::VoiceState::Playing);
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(music->clip->name, GetParam().music);
  // The music clips last 5 s, so 12 s takes the loop into its third pass.
  h.step_seconds(12);  // well past the clip's end
  // The player's source is absent: footsteps do not start by themselves.
  EXPECT_EQ(playing(), (std::vector<std::string>{"Ambience:wind", std::string("MusicSwitcher:") + GetParam().music}));
}

// Levels 5 and 8 share the volcano music.
INSTANTIATE_TEST_SUITE_P(Table, MusicByLevel,
                         ::testing::Values(MusicCase{"Menu", 0, "menu"}, MusicCase{"Level1Hedge", 1, "hedge"},
                                           MusicCase{"Level2Desert", 2, "desert"}, MusicCase{"Level3Rainy", 3, "rainy"},
                                           MusicCase{"Level4Circle", 4, "circle"}, MusicCase{"Level5Volcano", 5, "volcano"},
                                           MusicCase{"Level8Volcano", 8, "volcano"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(SoundScene, TheStartJinglePlaysOnceWhenTheClockStarts) {
  open(3);
  h.step(10);
  EXPECT_EQ(one_shots(), std::vector<std::string>{}) << "nothing before the start line";
  clock->timerStart = true;
  // The clock's flag stays true for all these frames, so a single entry shows that the jingle
  // answers the start and not the state.
  h.step(60);
  EXPECT_EQ(one_shots(), (std::vector<std::string>{"MusicSwitcher:start"}));
  EXPECT_TRUE(audio().is_playing("rainy")) << "the jingle plays over the music";
}

TEST_F(SoundScene, LevelEndSilencesEverySourceFoundAtCreationAndPlaysTheSuccessJingleOnce) {
  open(2);
  sound->PlayFootsteps();
  // Running and on the ground, so the footsteps are not paused before the level ends and their
  // silence can be put down to the ending.
  control->moveForward = true;
  ground();
  // Created after the switcher and therefore unknown to it; it is the one source expected to go on
  // playing.
  hm::AudioSource& late = h.world().create("LateSource").add<hm::AudioSource>();
  late.clip = clip("late", 5);
  late.loop = true;
  h.step();
  late.play();
  // Ambience, music, footsteps and the late source. Without all four sounding, the silence checked
  // below would prove little.
  ASSERT_EQ(playing().size(), 4u);
  exit->EndOfLevel = true;
  h.step();
  EXPECT_EQ(playing(), (std::vector<std::string>{"LateSource:late"}));
  // EndOfLevel stays true meanwhile, yet the success jingle must appear only once.
  h.step(60);
  EXPECT_EQ(one_shots(), (std::vector<std::string>{"MusicSwitcher:success"}));
  EXPECT_FALSE(sound->successStop);
}

TEST_F(SoundScene, TheMenuPlaysOnlyItsMusicWhateverTheLevelSignalsSay) {
  // Level index 0 is the menu. The signals that would fire both jingles and pause the footsteps in
  // a level are all raised here, and none may have an effect.
  open(0);
  sound->PlayFootsteps();
  clock->timerStart = true;
  exit->EndOfLevel = true;
  mover->move({0, 5, 0});  // in the air, which would pause the footsteps in a level
  h.step(30);
  EXPECT_EQ(one_shots(), std::vector<std::string>{});
  EXPECT_EQ(playing(), (std::vector<std::string>{"Ambience:wind", "MusicSwitcher:menu", "Player:grass"}));
}

TEST_F(SoundScene, EffectsPlayOnceOnTheOwnSourceOverTheMusic) {
  open(1);
  // Each call is paired with the clip it must fire; the list of one-shots has to match in the same
  // order.
  const std::vector<std::pair<std::function<void()>, const char*>> effects = {
      {[&] { sound->GemSound(); }, "gem"},       {[&] { sound->ShieldSound(); }, "shield"},
      {[&] { sound->SpeedSound(); }, "speed"},   {[&] { sound->ScarySound(); }, "scary"},
      {[&] { sound->CartoonFightSound(); }, "fight"},
  };
  std::vector<std::string> expected;
  for (const auto& [play, name] : effects) {
    play();
    expected.push_back(std::string("MusicSwitcher:") + name);
  }
  EXPECT_EQ(one_shots(), expected);
  EXPECT_TRUE(audio().is_playing("hedge"));
}

// A null clip must leave no event at all, not even one with an empty name.
TEST_F(SoundScene, AMissingEffectClipPlaysNothing) {
  open(1);
  sound->scarysound = nullptr;
  sound->ScarySound();
  EXPECT_EQ(one_shots(), std::vector<std::string>{});
}

TEST_F(SoundScene, TheJumpSoundPlaysInSwipeModeOnly) {
  open(1);
  sound->JumpSound();
  // Fired on the player's source, unlike the other effects, which use the switcher's own.
  EXPECT_EQ(one_shots(), (std::vector<std::string>{"Player:jump"}));
}

TEST_F(SoundScene, TheJumpSoundIsIgnoredInJoystickMode) {
  open(1, true);
  sound->JumpSound();
  EXPECT_EQ(one_shots(), std::vector<std::string>{});
}

struct GroundCase {
  const char* name;
  bool sidewalk;
  const char* clip;
};

void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.name; }

class FootstepGround : public SoundScene, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(FootstepGround, TheLoopFollowsWhatTheRunnerLastTouched) {
  open(2);
  // Set before PlayFootsteps(), which picks the clip at the moment it is called.
  control->sidewalkSound = GetParam().sidewalk;
  sound->PlayFootsteps();
  EXPECT_EQ(sound->footsteps->name, GetParam().clip);
  const hm::Voice* voice = audio().voice_of(*steps);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->state, hm::VoiceState::Playing);
  EXPECT_EQ(voice->clip->name, GetParam().clip);
  EXPECT_TRUE(voice->loop);
}

INSTANTIATE_TEST_SUITE_P(Table, FootstepGround,
                         ::testing::Values(GroundCase{"Grass", false, "grass"}, GroundCase{"Sidewalk", true, "sidewalk"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(SoundScene, FootstepsRunOnWhileTheRunnerRunsOnTheGround) {
  open(2);
  control->moveForward = true;
  sound->PlayFootsteps();
  // Grounding the runner before each frame rules out the pause meant for a runner in the air, and
  // moveForward rules out the one for standing still.
  for (int frame = 0; frame < 90; ++frame) {
    ground();
    h.step();
  }
  EXPECT_TRUE(steps->is_playing());
}

// Each case brings about one reason for the pause and keeps the other out, so the two are tested
// apart.
struct StopCase {
  const char* name;
  std::function<void(game::CameraRelativeControl&, hm::CharacterMover&)> arrange;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class FootstepStop : public SoundScene, public ::testing::WithParamInterface<StopCase> {};

// The paused voice must still hold the clip chosen at the last PlayFootsteps(), and running again
// on the ground must not resume it.
TEST_P(FootstepStop, TheLoopPausesKeepingTheClipChosenLastAndStaysSilent) {
  open(2);
  control->sidewalkSound = true;
  sound->PlayFootsteps();
  // Changed after the loop began: the voice must stay on "sidewalk", since only a new
  // PlayFootsteps() chooses again.
  control->sidewalkSound = false;
  GetParam().arrange(*control, *mover);
  h.step();
  const hm::Voice* voice = audio().voice_of(*steps);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->state, hm::VoiceState::Paused);
  EXPECT_EQ(voice->clip->name, "sidewalk");
  control->moveForward = true;  // running on without a new swipe
  ground();
  h.step(30);
  EXPECT_FALSE(steps->is_playing()) << "only a swipe starts the loop again";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FootstepStop,
    ::testing::Values(StopCase{"Standing",
                               [](game::CameraRelativeControl& runner, hm::CharacterMover& body) {
                                 // A small push down keeps the body in contact with the floor,
                                 // leaving the missing forward motion as the only reason to pause.
                                 body.move({0, -0.2f, 0});
                                 runner.moveForward = false;
                               }},
                      StopCase{"InTheAir",
                               [](game::CameraRelativeControl& runner, hm::CharacterMover& body) {
                                 runner.moveForward = true;
                                 // Lifted 3 units off the floor while still running, so only being
                                 // in the air can cause the pause.
                                 body.move({0, 3, 0});
                               }}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(SoundScene, JoystickModeLeavesTheFootstepSourceToTheJoystickController) {
  open(2, true);
  steps->clip = clip("joy_steps", 1);
  steps->play();
  // In swipe mode this would pause the loop on the next frame; in joystick mode the source must be
  // left alone.
  control->moveForward = false;  // the swipe controller idles in joystick mode
  h.step(10);
  EXPECT_TRUE(steps->is_playing());
}

// The sound switch turns the master volume down to 0 while "Mute" is stored; the sound player
// must go on with its work underneath without ever turning it back up.
class VolumeLog : public hm::AudioDevice {
public:
  // Every volume handed to the device, from voice starts, volume changes and one-shots alike;
  // stopping and pausing carry none and are ignored.
  std::vector<float> volumes;
  void start(hm::VoiceId, const hm::ClipHandle&, bool, float volume) override { volumes.push_back(volume); }
  void stop(hm::VoiceId) override {}
  void set_paused(hm::VoiceId, bool) override {}
  void set_volume(hm::VoiceId, float volume) override { volumes.push_back(volume); }
  void play_one_shot(const hm::ClipHandle&, float volume) override { volumes.push_back(volume); }
};

TEST_F(SoundScene, AMutedSceneStaysSilentThroughMusicJinglesAndEffects) {
  h.prefs().set_string("Mute", "Muting");
  audio().set_master_volume(0);  // what the sound switch does on the first frame with "Mute" stored
  auto device = std::make_shared<VolumeLog>();
  // Installed before the scene opens, so the start of the music is recorded too.
  audio().set_device(device);
  open(5);
  clock->timerStart = true;
  h.step();
  sound->GemSound();
  sound->PlayFootsteps();
  exit->EndOfLevel = true;
  h.step(5);
  // One-shots are listed even at volume 0, which shows that the player went on working while
  // muted.
  EXPECT_EQ(one_shots(), (std::vector<std::string>{"MusicSwitcher:start", "MusicSwitcher:gem", "MusicSwitcher:success"}));
  EXPECT_EQ(audio().master_volume(), 0.0f);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(device->volumes.empty());
  for (float volume : device->volumes) EXPECT_EQ(volume, 0.0f);
}

TEST_F(SoundScene, InstanceIsTheLiveSoundPlayerAndEverySourceOfTheSceneIsKnown) {
  open(4);
  EXPECT_EQ(game::musicSwitcher::Instance.get().get(), sound);
  // The player's, the ambience's and the switcher's own.
  EXPECT_EQ(sound->allAudioSources.size(), 3u);
}

}  // namespace
