#pragma once
// The audio device through SDL2_mixer: every voice of the Audio subsystem on a mixer channel,
// one-shots on free channels. Clips are converted once to the device's rate and kept while
// their clip lives.
#include <SDL_mixer.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.hpp"

namespace hm {

class MixerDevice : public AudioDevice {
public:
  // The device, or nullptr when there is none (the reason goes to the log once).
  static std::unique_ptr<MixerDevice> open();
  ~MixerDevice() override;

  void start(VoiceId voice, const ClipHandle& clip, bool loop, float volume) override;
  void stop(VoiceId voice) override;
  void set_paused(VoiceId voice, bool paused) override;
  void set_volume(VoiceId voice, float volume) override;
  void play_one_shot(const ClipHandle& clip, float volume) override;

private:
  MixerDevice(int frequency) : frequency_(frequency) {}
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
  bool owns(const Playing& p) const;
  void forget_dead_clips();

  int frequency_;
  std::unordered_map<const AudioClip*, Converted> chunks_;
  std::unordered_map<VoiceId, Playing> voices_;
};

}  // namespace hm
