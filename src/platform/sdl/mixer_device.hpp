#pragma once
// The audio device through SDL2_mixer: every voice of the Audio subsystem on a mixer channel,
// one-shots on free channels. Clips held whole are converted once to the device's rate and kept
// while their clip lives. A streamed clip (the music) plays on a channel of its own: the channel
// runs a short silent chunk round and round and an effect on it writes the clip's samples over
// it, rendered a block at a time as the mixer asks for them and resampled the same way as a
// converted clip, so no whole tune is ever held.
#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.hpp"

namespace hm {

class MixerDevice : public AudioDevice {
public:
  // The device, or nullptr when there is none (the reason goes to the log once).
  static std::unique_ptr<MixerDevice> open();
  // The same without touching the log, for another thread: the line for the log, if any, is
  // left in `note` (the log is the main thread's).
  static std::unique_ptr<MixerDevice> open(std::string& note);
  ~MixerDevice() override;

  void start(VoiceId voice, const ClipHandle& clip, bool loop, float volume) override;
  void stop(VoiceId voice) override;
  void set_paused(VoiceId voice, bool paused) override;
  void set_volume(VoiceId voice, float volume) override;
  void play_one_shot(const ClipHandle& clip, float volume) override;

private:
  MixerDevice(int frequency, int channels) : frequency_(frequency), channels_(channels) {}
  struct Converted {
    std::weak_ptr<const AudioClip> owner;
    std::vector<Sint16> frames;  // interleaved stereo
    Mix_Chunk* chunk = nullptr;
  };
  struct Playing {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* chunk_for(const ClipHandle& clip);
  int start_stream(const ClipHandle& clip, bool loop);
  bool owns(const Playing& p) const;
  void forget_dead_clips();

  int frequency_;
  int channels_ = 2;
  std::vector<Sint16> silence_;
  Mix_Chunk* silent_chunk_ = nullptr;
  std::unordered_map<const AudioClip*, Converted> chunks_;
  std::unordered_map<VoiceId, Playing> voices_;
};

}  // namespace hm
