#pragma once
// Sound: clips of samples made in code, sources that play them, and the Audio subsystem that
// keeps the state of every voice. That state is the truth for headless runs and tests (what
// plays, looping or not, at what volume, which one-shots fired); a real device, when there is
// one, is told about every change and only makes it audible.
//
// Playback time runs on unscaled time: pausing the game (time scale 0) does not stop music.
// A non-looping voice stops by itself once its clip has played through.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/asset_cache.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/subsystem.hpp"

namespace hm {

// Reads a streamed clip's samples in order from its start, going round to the start again after
// its last sample (a looping tune plays on; a one-time sound stops reading at its end).
class ClipCursor {
public:
  virtual ~ClipCursor() = default;
  virtual void read(float* out, std::size_t count) = 0;
};

// A clip whose samples are made as they are played, a block at a time, rather than held whole.
class ClipStream {
public:
  virtual ~ClipStream() = default;
  virtual std::size_t frames() const = 0;
  // A cursor at the first sample; it keeps what it needs alive by itself.
  virtual std::unique_ptr<ClipCursor> open() const = 0;
};

struct AudioClip {
  std::string name;
  int sample_rate = 22050;
  std::vector<float> samples;  // mono, −1 … 1; empty for a streamed clip
  // Set for a streamed clip: the samples come from it as they are played (a device reads it;
  // the Audio state needs only the length).
  std::shared_ptr<const ClipStream> stream = nullptr;

  std::size_t frames() const { return stream ? stream->frames() : samples.size(); }
  float length() const {
    return sample_rate > 0 ? static_cast<float>(frames()) / static_cast<float>(sample_rate) : 0.0f;
  }
  // Every sample at once, streamed or not (tests, tools).
  std::vector<float> rendered() const;
};

using ClipHandle = std::shared_ptr<const AudioClip>;

// Clips by name; a clip may be registered as a generator that runs on first use, so a run that
// never plays the volcano tune never synthesizes it.
class ClipLibrary : public Subsystem {
public:
  ClipHandle add(AudioClip clip);
  void add_generator(std::string name, std::function<AudioClip()> make);
  // nullptr (one log line per name) if unknown.
  ClipHandle get(std::string_view name) const { return cache_.get(name); }
  bool has(std::string_view name) const { return cache_.has(name); }

private:
  mutable AssetCache<AudioClip> cache_{"sound clip", [](AudioClip& c, const std::string& name) { c.name = name; }};
};

ClipLibrary& clips(World& world);

using VoiceId = std::uint32_t;

// What a device must do to make the Audio state heard. Volumes passed here already include the
// master volume.
class AudioDevice {
public:
  virtual ~AudioDevice() = default;
  virtual void start(VoiceId voice, const ClipHandle& clip, bool loop, float volume) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void set_paused(VoiceId voice, bool paused) = 0;
  virtual void set_volume(VoiceId voice, float volume) = 0;
  virtual void play_one_shot(const ClipHandle& clip, float volume) = 0;
};

class AudioSource : public Component {
public:
  ClipHandle clip;
  bool loop = false;
  float volume = 1.0f;      // 0 … 1
  bool play_on_awake = false;

  void play();   // from the start
  void pause();  // keeps the place; play() restarts, unpause() resumes
  void unpause();
  void stop();
  // Plays `one_shot` once over whatever this source is playing; does not change is_playing().
  void play_one_shot(const ClipHandle& one_shot, float volume_scale = 1.0f);
  bool is_playing() const;
  // Call after changing `volume` while playing (the frame's end does it too).
  void apply_volume();

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

private:
  friend class Audio;
  VoiceId voice_ = 0;  // 0: none yet
};

enum class VoiceState { Stopped, Playing, Paused };

// What the subsystem knows of one source's voice.
struct Voice {
  VoiceId id = 0;
  Ref<AudioSource> source;
  std::string object_name;
  ClipHandle clip;
  bool loop = false;
  float volume = 1;
  VoiceState state = VoiceState::Stopped;
  double position = 0;  // seconds into the clip
};

// One entry of the playback log, in call order.
struct AudioEvent {
  enum class Kind { Play, Pause, Unpause, Stop, OneShot, Finished };
  Kind kind;
  std::string clip;
  std::string object_name;
  float volume = 1;
  bool loop = false;
  long frame = 0;
};

class Audio : public Subsystem {
public:
  // 0 … 1, applied on top of every source.
  float master_volume() const { return master_volume_; }
  void set_master_volume(float volume);

  // The real device, or nullptr for silence. The window backend sets it; the Audio state works
  // the same either way. Only a weak hold is kept: a device that goes away leaves silence. What
  // already plays is started on a new device at once (music begun while a scene was built).
  void set_device(const std::shared_ptr<AudioDevice>& device);
  AudioDevice* device() const { return device_.lock().get(); }

  // Voices currently playing (not paused), and the log of everything asked for.
  std::vector<const Voice*> playing() const;
  const Voice* voice_of(const AudioSource& source) const;
  const std::vector<AudioEvent>& events() const { return events_; }
  void clear_events() { events_.clear(); }
  // Whether a playing voice has this clip.
  bool is_playing(std::string_view clip_name) const;

  void after_frame(World& world) override;

  // Used by AudioSource.
  void play(AudioSource& source);
  void pause(AudioSource& source, bool paused);
  void stop(AudioSource& source);
  void one_shot(AudioSource& source, const ClipHandle& clip, float volume_scale);
  void update_volume(AudioSource& source);
  void release(AudioSource& source);

private:
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  Voice& voice_for(AudioSource& source);
  void log(AudioEvent::Kind kind, const Voice& voice, float volume);

  float master_volume_ = 1.0f;
  std::weak_ptr<AudioDevice> device_;
  std::vector<Voice> voices_;
  std::vector<AudioEvent> events_;
  VoiceId next_id_ = 1;
  long frame_ = 0;
};

Audio& audio(World& world);

}  // namespace hm
