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

Sint16 to_s16(float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

// A streamed clip as one channel plays it: the device's frame j of each time round is the
// clip's sample at j × step, linearly between its neighbours, exactly as chunk_for converts a
// whole clip. The clip's samples come from its cursor into a small ring, a block at a time.
class StreamVoice {
public:
  StreamVoice(const ClipStream& stream, double step, int channels, bool loop)
      : cursor_(stream.open()), frames_(stream.frames()), step_(step), channels_(channels), loop_(loop) {
    per_round_ = static_cast<std::size_t>(static_cast<double>(frames_) / step_);
  }

  // Runs on the mixer's thread: writes `len` bytes of device frames over the channel's silence.
  void fill(Sint16* out, int len) {
    const auto frames = static_cast<std::size_t>(len) / sizeof(Sint16) / static_cast<std::size_t>(channels_);
    for (std::size_t f = 0; f < frames; ++f) {
      Sint16 s = 0;
      if (per_round_ > 0 && (loop_ || round_ == 0)) {
        const double at = static_cast<double>(j_) * step_;
        const auto a = static_cast<std::size_t>(at);
        const std::size_t b = std::min(a + 1, frames_ - 1);
        const float t = static_cast<float>(at - static_cast<double>(a));
        const float va = sample(round_ * frames_ + a), vb = sample(round_ * frames_ + b);
        s = to_s16(va + (vb - va) * t);
        if (++j_ == per_round_) {
          j_ = 0;
          ++round_;
        }
      }
      for (int c = 0; c < channels_; ++c) out[f * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c)] = s;
    }
  }

  static void effect(int, void* stream, int len, void* self) { static_cast<StreamVoice*>(self)->fill(static_cast<Sint16*>(stream), len); }
  static void done(int, void* self) { delete static_cast<StreamVoice*>(self); }

private:
  static constexpr std::size_t kRing = 4096, kBlock = 1024;

  // The clip's sample `index`, counted from the start of play over every time round; asked for in
  // order (never more than a block behind the newest).
  float sample(std::size_t index) {
    while (made_ <= index) {
      float block[kBlock];
      cursor_->read(block, kBlock);
      for (float v : block) ring_[made_++ % kRing] = v;
    }
    return ring_[index % kRing];
  }

  std::unique_ptr<ClipCursor> cursor_;
  std::size_t frames_;
  double step_;
  int channels_;
  bool loop_;
  std::size_t per_round_ = 0;
  std::size_t j_ = 0;      // device frame within this time round
  std::size_t round_ = 0;  // times round the clip so far
  std::size_t made_ = 0;   // clip samples rendered so far (over every time round)
  float ring_[kRing] = {};
};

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
  std::string note;
  auto device = open(note);
  if (!note.empty()) log::info(note);
  return device;
}

std::unique_ptr<MixerDevice> MixerDevice::open(std::string& note) {
  const QuietAlsa quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    note = std::string("audio: no sound device (") + SDL_GetError() + "); the game runs silent";
    return nullptr;
  }
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
    note = std::string("audio: no sound device (") + Mix_GetError() + "); the game runs silent";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 44100, channels = 2;
  Uint16 format = AUDIO_S16SYS;
  Mix_QuerySpec(&frequency, &format, &channels);
  Mix_AllocateChannels(32);
  if (format != AUDIO_S16SYS) {
    note = "audio: the device does not take 16-bit samples; the game runs silent";
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto device = std::unique_ptr<MixerDevice>(new MixerDevice(frequency, std::max(1, channels)));
  // The bed a streamed clip is written over: a tenth of a second of silence, played round.
  device->silence_.assign(static_cast<std::size_t>(frequency / 10 * device->channels_), 0);
  device->silent_chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(device->silence_.data()),
                                            static_cast<Uint32>(device->silence_.size() * sizeof(Sint16)));
  return device;
}

MixerDevice::~MixerDevice() {
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
  if (silent_chunk_) Mix_FreeChunk(silent_chunk_);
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
    c.frames[i * 2] = c.frames[i * 2 + 1] = to_s16(v);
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

int MixerDevice::start_stream(const ClipHandle& clip, bool loop) {
  if (!silent_chunk_ || clip->sample_rate <= 0 || clip->frames() == 0) return -1;
  const int channel = Mix_PlayChannel(-1, silent_chunk_, -1);
  if (channel < 0) return -1;
  auto* voice = new StreamVoice(*clip->stream, static_cast<double>(clip->sample_rate) / frequency_, channels_, loop);
  // The mixer owns the voice from here: `done` frees it when the channel stops.
  if (Mix_RegisterEffect(channel, StreamVoice::effect, StreamVoice::done, voice) == 0) {
    delete voice;
    Mix_HaltChannel(channel);
    return -1;
  }
  // A one-time streamed clip ends with its last sample.
  if (!loop) Mix_ExpireChannel(channel, static_cast<int>(std::ceil(clip->length() * 1000.0f)));
  return channel;
}

void MixerDevice::start(VoiceId voice, const ClipHandle& clip, bool loop, float volume) {
  stop(voice);
  if (clip && clip->stream) {
    const int channel = start_stream(clip, loop);
    if (channel < 0) return;
    Mix_Volume(channel, mixer_volume(volume));
    voices_[voice] = {channel, silent_chunk_};
    return;
  }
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
  if (clip && clip->stream) {
    const int channel = start_stream(clip, false);
    if (channel >= 0) Mix_Volume(channel, mixer_volume(volume));
    return;
  }
  Mix_Chunk* chunk = chunk_for(clip);
  if (!chunk) return;
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel >= 0) Mix_Volume(channel, mixer_volume(volume));
}

}  // namespace hm
