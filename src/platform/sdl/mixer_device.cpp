#include "platform/sdl/mixer_device.hpp"

#include <SDL.h>
#ifdef HM_HAS_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"

namespace hm {
namespace {

int mixer_volume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

#ifdef HM_HAS_ALSA
// While SDL looks for a sound card, ALSA writes its own lines to stderr ("cannot find card '0'",
// "Unknown PCM default"); the game says once, plainly, that it runs silent. SDL loads the same
// libasound, so the handler set here covers its calls.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

struct QuietAlsa {
  QuietAlsa() { snd_lib_error_set_handler(quiet_alsa); }
  ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
};
#else
struct QuietAlsa {};
#endif

}  // namespace

std::unique_ptr<MixerDevice> MixerDevice::open() {
  const QuietAlsa quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::info(std::string("audio: no sound device (") + SDL_GetError() + "); the game runs silent");
    return nullptr;
  }
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
    log::info(std::string("audio: no sound device (") + Mix_GetError() + "); the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 44100, channels = 2;
  Uint16 format = AUDIO_S16SYS;
  Mix_QuerySpec(&frequency, &format, &channels);
  Mix_AllocateChannels(32);
  return std::unique_ptr<MixerDevice>(new MixerDevice(frequency));
}

MixerDevice::~MixerDevice() {
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerDevice::chunk_for(const ClipHandle& clip) {
  if (!clip || clip->samples.empty() || clip->sample_rate <= 0) return nullptr;
  auto [it, fresh] = chunks_.try_emplace(clip.get());
  Converted& c = it->second;
  if (!fresh && c.owner.lock() == clip) return c.chunk;
  if (c.chunk) Mix_FreeChunk(c.chunk);
  c.owner = clip;
  // Linear resampling to the device rate; mono to both sides.
  const double step = static_cast<double>(clip->sample_rate) / frequency_;
  const auto count = static_cast<std::size_t>(static_cast<double>(clip->samples.size()) / step);
  c.frames.resize(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    const double at = static_cast<double>(i) * step;
    const auto a = static_cast<std::size_t>(at);
    const std::size_t b = std::min(a + 1, clip->samples.size() - 1);
    const float t = static_cast<float>(at - static_cast<double>(a));
    const float v = clip->samples[a] + (clip->samples[b] - clip->samples[a]) * t;
    const auto s = static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    c.frames[i * 2] = c.frames[i * 2 + 1] = s;
  }
  c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.frames.data()), static_cast<Uint32>(c.frames.size() * sizeof(Sint16)));
  return c.chunk;
}

bool MixerDevice::owns(const Playing& p) const {
  // A channel that finished may have been given to another sound since.
  return p.channel >= 0 && Mix_Playing(p.channel) && Mix_GetChunk(p.channel) == p.chunk;
}

void MixerDevice::forget_dead_clips() {
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    const bool in_use = std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) { return v.second.chunk == it->second.chunk && owns(v.second); });
    if (it->second.owner.expired() && !in_use) {
      Mix_FreeChunk(it->second.chunk);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

void MixerDevice::start(VoiceId voice, const ClipHandle& clip, bool loop, float volume) {
  stop(voice);
  Mix_Chunk* chunk = chunk_for(clip);
  if (!chunk) return;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) return;  // every channel busy: this sound is skipped
  Mix_Volume(channel, mixer_volume(volume));
  voices_[voice] = {channel, chunk};
  if (chunks_.size() > 64) forget_dead_clips();
}

void MixerDevice::stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (owns(it->second)) Mix_HaltChannel(it->second.channel);
  voices_.erase(it);
}

void MixerDevice::set_paused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !owns(it->second)) return;
  if (paused) {
    Mix_Pause(it->second.channel);
  } else {
    Mix_Resume(it->second.channel);
  }
}

void MixerDevice::set_volume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it != voices_.end() && owns(it->second)) Mix_Volume(it->second.channel, mixer_volume(volume));
}

void MixerDevice::play_one_shot(const ClipHandle& clip, float volume) {
  Mix_Chunk* chunk = chunk_for(clip);
  if (!chunk) return;
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel >= 0) Mix_Volume(channel, mixer_volume(volume));
}

}  // namespace hm
