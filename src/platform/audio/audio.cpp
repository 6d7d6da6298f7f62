/*
 * Keeps one Voice for each source that has been played and passes changes on to the device if
 * there is one. AudioSource methods forward to the world's Audio, which finds the voice by the id
 * stored in the source; play() creates it on first use and release() removes it. The Voice is
 * updated whether or not a device exists, and after_frame() moves positions on and ends finished
 * clips. Voices store volumes without the master volume, which is multiplied in only on the way to
 * the device.
 */
#include "platform/audio/audio.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace hm {

// ---------------------------------------------------------------- clips

std::vector<float> AudioClip::rendered() const {
  if (!stream) return samples;
  std::vector<float> out(stream->frames());
  // Reads through a cursor of its own, so a cursor opened elsewhere keeps its place.
  stream->open()->read(out.data(), out.size());
  return out;
}

ClipHandle ClipLibrary::add(AudioClip clip) {
  // The name is copied first because the call below moves the clip, and arguments have no fixed
  // order of evaluation.
  std::string name = clip.name;
  return cache_.add(std::move(name), std::move(clip));
}

void ClipLibrary::add_generator(std::string name, std::function<AudioClip()> make) {
  cache_.add_maker(std::move(name), std::move(make));
}

ClipLibrary& clips(World& world) { return world.system<ClipLibrary>(); }

// ---------------------------------------------------------------- sources

void AudioSource::play() {
  // A source that isn't live ignores play(), so a disabled or inactive one can't start sounding.
  if (live()) audio(world()).play(*this);
}
void AudioSource::pause() { audio(world()).pause(*this, true); }
void AudioSource::unpause() { audio(world()).pause(*this, false); }
void AudioSource::stop() { audio(world()).stop(*this); }
void AudioSource::play_one_shot(const ClipHandle& one_shot, float volume_scale) {
  if (live()) audio(world()).one_shot(*this, one_shot, volume_scale);
}
bool AudioSource::is_playing() const {
  const Voice* v = audio(world()).voice_of(*this);
  return v && v->state == VoiceState::Playing;
}
void AudioSource::apply_volume() { audio(world()).update_volume(*this); }

void AudioSource::on_enable() {
  // Runs at each enabling, not just the first; since on_disable() stops the voice, the clip then
  // starts from its beginning.
  if (play_on_awake && clip) play();
}
// A source that is switched off or whose object goes inactive falls silent.
void AudioSource::on_disable() { audio(world()).stop(*this); }
void AudioSource::on_destroy() { audio(world()).release(*this); }

// ---------------------------------------------------------------- the subsystem

void Audio::set_master_volume(float volume) {
  master_volume_ = std::clamp(volume, 0.0f, 1.0f);
  AudioDevice* device = this->device();
  if (!device) return;
  // One-shots have no voice, so those already sounding keep the volume they started with.
  for (const Voice& v : voices_) {
    if (v.state != VoiceState::Stopped) device->set_volume(v.id, v.volume * master_volume_);
  }
}

void Audio::set_device(const std::shared_ptr<AudioDevice>& device) {
  device_ = device;
  if (!device) return;
  for (const Voice& v : voices_) {
    if (v.state == VoiceState::Stopped || !v.clip) continue;
    device->start(v.id, v.clip, v.loop, v.volume * master_volume_);
    // A paused voice must be started too, or a later unpause would reach a device that doesn't
    // know it.
    if (v.state == VoiceState::Paused) device->set_paused(v.id, true);
  }
}

Voice* Audio::find(VoiceId id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  return it == voices_.end() ? nullptr : &*it;
}

const Voice* Audio::find(VoiceId id) const {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  return it == voices_.end() ? nullptr : &*it;
}

Voice& Audio::voice_for(AudioSource& source) {
  // Ids start at 1, so a source still holding 0 finds nothing and gets a new voice. The returned
  // reference is valid only until voices_ changes size.
  if (Voice* v = find(source.voice_)) return *v;
  Voice v;
  v.id = next_id_++;
  v.source = Ref<AudioSource>(&source);
  v.object_name = source.object().name;
  source.voice_ = v.id;
  voices_.push_back(std::move(v));
  return voices_.back();
}

const Voice* Audio::voice_of(const AudioSource& source) const { return find(source.voice_); }

std::vector<const Voice*> Audio::playing() const {
  std::vector<const Voice*> result;
  for (const Voice& v : voices_) {
    if (v.state == VoiceState::Playing) result.push_back(&v);
  }
  return result;
}

bool Audio::is_playing(std::string_view clip_name) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.state == VoiceState::Playing && v.clip && v.clip->name == clip_name;
  });
}

void Audio::log(AudioEvent::Kind kind, const Voice& voice, float volume) {
  events_.push_back({kind, voice.clip ? voice.clip->name : std::string(), voice.object_name, volume, voice.loop, frame_});
}

void Audio::play(AudioSource& source) {
  Voice& v = voice_for(source);
  // Ends the running playback on the device before the same id is started again.
  if (AudioDevice* d = device(); d && v.state != VoiceState::Stopped) d->stop(v.id);
  v.clip = source.clip;
  v.loop = source.loop;
  v.volume = std::clamp(source.volume, 0.0f, 1.0f);
  v.position = 0;
  // Playing without a clip leaves the voice stopped, and no event is logged.
  if (!v.clip) {
    v.state = VoiceState::Stopped;
    return;
  }
  v.state = VoiceState::Playing;
  log(AudioEvent::Kind::Play, v, v.volume);
  if (AudioDevice* d = device(); d) d->start(v.id, v.clip, v.loop, v.volume * master_volume_);
}

void Audio::pause(AudioSource& source, bool paused) {
  Voice* v = find(source.voice_);
  // A stopped voice can't be resumed: unpause() has an effect only after pause().
  if (!v || v->state == VoiceState::Stopped) return;
  const VoiceState next = paused ? VoiceState::Paused : VoiceState::Playing;
  // Repeated calls add no event and don't reach the device.
  if (v->state == next) return;
  v->state = next;
  log(paused ? AudioEvent::Kind::Pause : AudioEvent::Kind::Unpause, *v, v->volume);
  if (AudioDevice* d = device(); d) d->set_paused(v->id, paused);
}

void Audio::stop(AudioSource& source) {
  Voice* v = find(source.voice_);
  if (!v || v->state == VoiceState::Stopped) return;
  v->state = VoiceState::Stopped;
  v->position = 0;
  log(AudioEvent::Kind::Stop, *v, v->volume);
  if (AudioDevice* d = device(); d) d->stop(v->id);
}

void Audio::one_shot(AudioSource& source, const ClipHandle& clip, float volume_scale) {
  if (!clip) return;
  // The product is clamped, so a source at 0.8 with a scale of 1.5 plays at 1, not 1.2. Later
  // changes to the source's volume don't reach this sound.
  const float volume = std::clamp(source.volume * volume_scale, 0.0f, 1.0f);
  events_.push_back({AudioEvent::Kind::OneShot, clip->name, source.object().name, volume, false, frame_});
  if (AudioDevice* d = device(); d) d->play_one_shot(clip, volume * master_volume_);
}

void Audio::update_volume(AudioSource& source) {
  Voice* v = find(source.voice_);
  if (!v) return;
  const float volume = std::clamp(source.volume, 0.0f, 1.0f);
  // after_frame() calls this every frame, so the device hears only of real changes. A stopped
  // voice just stores the new value.
  if (volume == v->volume) return;
  v->volume = volume;
  if (AudioDevice* d = device(); d && v->state != VoiceState::Stopped) d->set_volume(v->id, volume * master_volume_);
}

void Audio::release(AudioSource& source) {
  Voice* v = find(source.voice_);
  if (!v) return;
  if (AudioDevice* d = device(); d && v->state != VoiceState::Stopped) d->stop(v->id);
  // The id is copied because v points into the vector, whose elements shift during the erase.
  const VoiceId id = v->id;
  std::erase_if(voices_, [&](const Voice& voice) { return voice.id == id; });
  source.voice_ = 0;
}

void Audio::after_frame(World& world) {
  // Unscaled time keeps positions moving while the game is paused; voices that are themselves
  // paused are skipped below and hold their place.
  const double dt = world.time().unscaled_delta;
  for (Voice& v : voices_) {
    // Sources changed by plain field writes follow at the end of the frame.
    if (AudioSource* s = v.source.get(); s && v.state != VoiceState::Stopped) update_volume(*s);
    if (v.state != VoiceState::Playing || !v.clip) continue;
    v.position += dt;
    const double length = v.clip->length();
    if (v.loop) {
      // Wrapping keeps the overshoot: 2.01 seconds into a 2 second loop becomes 0.01. The check
      // avoids fmod by zero for an empty clip.
      if (length > 0) v.position = std::fmod(v.position, length);
    } else if (v.position >= length) {
      v.state = VoiceState::Stopped;
      v.position = 0;
      log(AudioEvent::Kind::Finished, v, v.volume);
    }
  }
  // Counted last, so Finished events above carry the number of the frame now ending.
  ++frame_;
}

Audio& audio(World& world) { return world.system<Audio>(); }

}  // namespace hm
