// The audio state every backend shares: what plays, looping, volume, one-shots, and what a
// device is told.
#include <gtest/gtest.h>

#include "platform/audio/audio.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

// Records what the subsystem asks of a device.
class RecordingDevice : public AudioDevice {
public:
  // One line per call, in the order the calls arrive, so a test compares order and arguments in
  // one go. Volumes go through std::to_string, which prints six decimals; expected strings must be
  // built the same way.
  std::vector<std::string> calls;
  void start(VoiceId v, const ClipHandle& c, bool loop, float volume) override {
    calls.push_back("start " + std::to_string(v) + " " + c->name + (loop ? " loop " : " once ") + std::to_string(volume));
  }
  void stop(VoiceId v) override { calls.push_back("stop " + std::to_string(v)); }
  void set_paused(VoiceId v, bool p) override { calls.push_back((p ? "pause " : "resume ") + std::to_string(v)); }
  void set_volume(VoiceId v, float volume) override { calls.push_back("volume " + std::to_string(v) + " " + std::to_string(volume)); }
  // A one-shot carries no voice id, so its line names just the clip and the volume.
  void play_one_shot(const ClipHandle& c, float volume) override { calls.push_back("oneshot " + c->name + " " + std::to_string(volume)); }
};

// At 1000 samples a second the length in seconds fixes the sample count: 0.25 gives 250 samples.
// The samples all hold the same value, as these tests depend on a clip's name and length, not its
// sound.
ClipHandle clip(const char* name, float seconds) {
  AudioClip c;
  c.name = name;
  c.sample_rate = 1000;
  c.samples.assign(static_cast<std::size_t>(seconds * 1000), 0.1f);
  return std::make_shared<const AudioClip>(std::move(c));
}

class AudioState : public testing::WorldTest {
protected:
  // Does not settle the world, so a test can still set fields such as play_on_awake, or switch the
  // object off, before the source comes alive.
  AudioSource& source(const char* name, ClipHandle c, bool loop = false) {
    auto& s = world.create(name).add<AudioSource>();
    s.clip = std::move(c);
    s.loop = loop;
    return s;
  }
  Audio& state() { return audio(world); }
};

TEST_F(AudioState, AClipPlaysThroughOnceAndStopsByItselfUnlessItLoops) {
  auto& once = source("Sfx", clip("ding", 0.5f));
  auto& music = source("Music", clip("tune", 0.5f), true);
  world.settle();
  once.play();
  music.play();
  EXPECT_TRUE(once.is_playing());
  EXPECT_TRUE(state().is_playing("tune"));
  step(29);  // 29/60 s: still under half a second
  EXPECT_TRUE(once.is_playing());
  // 31 frames make 0.517 s, just past the clip's 0.5 s.
  step(2);
  EXPECT_FALSE(once.is_playing());
  EXPECT_TRUE(music.is_playing());
  // Two more seconds, four lengths of the looping clip.
  step(120);
  EXPECT_TRUE(music.is_playing());
  ASSERT_EQ(state().playing().size(), 1u);
  EXPECT_TRUE(state().playing()[0]->loop);
  // The loop has come round several times since the other clip ended, yet that ending is still the
  // last event: a loop coming round logs nothing.
  EXPECT_EQ(state().events().back().kind, AudioEvent::Kind::Finished);
}

TEST_F(AudioState, PausingKeepsThePlaceAndPlayRestartsFromTheTop) {
  auto& s = source("Sfx", clip("long", 1.0f));
  world.settle();
  s.play();
  step(30);
  s.pause();
  EXPECT_FALSE(s.is_playing());
  step(120);  // paused time does not count
  s.unpause();
  EXPECT_TRUE(s.is_playing());
  // 30 frames before the pause and 25 after make 55/60 s, under the clip's one second; the next 6
  // bring it to 61/60 s. Had the pause counted, the clip would be long over.
  step(25);
  EXPECT_TRUE(s.is_playing());
  step(6);
  EXPECT_FALSE(s.is_playing());
  s.play();
  step(50);
  EXPECT_TRUE(s.is_playing());
}

TEST_F(AudioState, PlaysOnWhileTheGameIsPausedByTimeScale) {
  auto& s = source("Sfx", clip("ding", 0.25f));
  world.settle();
  world.set_time_scale(0);
  s.play();
  // 20 frames are 0.33 s, more than the clip's 0.25 s, so it ends although game time stands still.
  step(20);
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioState, OneShotsAreLoggedOverWhatPlaysWithoutChangingIt) {
  auto& s = source("Player", clip("steps", 2.0f));
  world.settle();
  EXPECT_FALSE(s.is_playing());
  s.volume = 0.5f;
  s.play_one_shot(clip("jump", 0.1f), 0.8f);
  EXPECT_FALSE(s.is_playing());
  s.play();
  s.play_one_shot(clip("gem", 0.1f));
  EXPECT_TRUE(s.is_playing());
  std::vector<std::pair<std::string, float>> shots;
  for (const auto& e : state().events()) {
    if (e.kind == AudioEvent::Kind::OneShot) shots.emplace_back(e.clip, e.volume);
  }
  // The logged volume is the source's times the shot's own: 0.5 × 0.8 = 0.4 for the first, and 0.5
  // × 1 for the second, which leaves the scale at its default.
  EXPECT_EQ(shots, (std::vector<std::pair<std::string, float>>{{"jump", 0.4f}, {"gem", 0.5f}}));
}

TEST_F(AudioState, SwitchingASourceOffOrDestroyingItSilencesIt) {
  auto& a = source("A", clip("a", 5), true);
  auto& b = source("B", clip("b", 5), true);
  world.settle();
  a.play();
  b.play();
  a.set_enabled(false);
  // Checked without a step: switching off silences at once, while the destroyed source is checked
  // after a frame. Both clips loop, so neither could have ended by itself.
  EXPECT_FALSE(state().is_playing("a"));
  b.object().destroy();
  step();
  EXPECT_FALSE(state().is_playing("b"));
  EXPECT_TRUE(state().playing().empty());
}

TEST_F(AudioState, PlayOnAwakeStartsWhenTheSourceComesAlive) {
  auto& s = source("Music", clip("tune", 5), true);
  s.play_on_awake = true;
  // Inactive before the world settles, so play_on_awake has nothing to start until the object is
  // switched on.
  s.object().set_active(false);
  world.settle();
  EXPECT_FALSE(state().is_playing("tune"));
  s.object().set_active(true);
  EXPECT_TRUE(s.is_playing());
}

TEST_F(AudioState, TheDeviceHearsEveryChangeWithMasterVolumeApplied) {
  // This pointer must live to the end of the test, because the audio state does not keep the
  // device alive.
  auto recording = std::make_shared<RecordingDevice>();
  RecordingDevice& device = *recording;
  state().set_device(recording);
  auto& s = source("Music", clip("tune", 5), true);
  world.settle();
  state().set_master_volume(0.5f);
  s.volume = 0.8f;
  s.play();
  s.pause();
  s.unpause();
  s.play_one_shot(clip("gem", 0.1f));
  s.volume = 0.4f;  // a plain field write follows at the end of the frame
  step();
  state().set_master_volume(2.0f);  // clamped to 1
  s.stop();
  s.stop();  // stopping twice tells the device once
  // Each volume is source times master: 0.8 × 0.5 = 0.4 at the start and for the one-shot, 0.4 ×
  // 0.5 = 0.2 after the field write, then 0.4 × 1 once the master is clamped. Setting the master
  // before anything plays sends nothing.
  EXPECT_EQ(device.calls, (std::vector<std::string>{
                              "start 1 tune loop " + std::to_string(0.4f),
                              "pause 1",
                              "resume 1",
                              "oneshot gem " + std::to_string(0.4f),
                              "volume 1 " + std::to_string(0.2f),
                              "volume 1 " + std::to_string(0.4f),
                              "stop 1",
                          }));
}

TEST_F(AudioState, ADeviceArrivingLateStartsWhatAlreadyPlaysAndAGoneDeviceLeavesSilence) {
  auto& music = source("Music", clip("tune", 5), true);
  auto& sfx = source("Sfx", clip("hum", 5));
  world.settle();
  music.play();
  sfx.play();
  sfx.pause();
  auto device = std::make_shared<RecordingDevice>();
  state().set_device(device);
  // The paused voice is started and then paused at once, so the device ends up in the same state
  // as the source.
  EXPECT_EQ(device->calls, (std::vector<std::string>{"start 1 tune loop " + std::to_string(1.0f),
                                                     "start 2 hum once " + std::to_string(1.0f), "pause 2"}));
  // Drops the last owner, after which the state reports no device.
  device.reset();
  EXPECT_EQ(state().device(), nullptr);
  music.stop();  // no device to tell; the state still follows
  EXPECT_FALSE(music.is_playing());
}

TEST(ClipLibrary, GeneratorsRunOnceOnFirstUseAndUnknownNamesAreNull) {
  ClipLibrary lib;
  int made = 0;
  // The generator leaves the name empty; the library fills in the one it was registered under.
  lib.add_generator("tick", [&] {
    ++made;
    AudioClip c;
    c.samples = {0.1f, 0.2f};
    return c;
  });
  EXPECT_TRUE(lib.has("tick"));
  EXPECT_EQ(made, 0);
  const ClipHandle first = lib.get("tick");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "tick");
  // Equal handles mean the same clip object, kept from the first call, not an equal copy.
  EXPECT_EQ(lib.get("tick"), first);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(lib.get("nope"), nullptr);
}

}  // namespace
}  // namespace hm
