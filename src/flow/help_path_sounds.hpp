#pragma once
// The sounds of the help path's blink sequence: a chime when the path appears, a tick at each
// half of a blink and a falling chime when it has gone. Each operation plays its clip once on
// `hp_audio_source`, over whatever that source is playing; a clip or source left unassigned is
// skipped.
#include "platform/audio/audio.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace game {

class HelpPathSounds : public hm::Component {
public:
  hm::ClipHandle hp_audio_start;
  hm::ClipHandle hp_audio_end;
  hm::ClipHandle hp_audio_tick;
  hm::ClipHandle hp_audio_tick_off;
  hm::Ref<hm::AudioSource> hp_audio_source;

  void HP_Play_Start() { play(hp_audio_start); }
  void HP_Play_End() { play(hp_audio_end); }
  void HP_Play_Tick() { play(hp_audio_tick); }
  void HP_Play_TickOff() { play(hp_audio_tick_off); }

private:
  void play(const hm::ClipHandle& clip);
};

}  // namespace game
