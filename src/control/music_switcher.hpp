#pragma once
// The sound player of a scene. For now it only plays the pickups' effect sounds, each once on
// the audio source of its own object, over whatever that source is playing; the music, the
// jingles and the footsteps join it later.
#include "platform/audio/audio.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"

namespace game {

class musicSwitcher : public hm::Component {
public:
  static inline hm::Static<hm::Ref<musicSwitcher>> Instance{};

  hm::ClipHandle gemsound;
  hm::ClipHandle shieldsound;
  hm::ClipHandle speedsound;

  void GemSound() { PlayEffect(gemsound); }
  void ShieldSound() { PlayEffect(shieldsound); }
  void SpeedSound() { PlayEffect(speedsound); }

  void on_create() override { Instance = hm::Ref<musicSwitcher>(this); }

private:
  // A missing clip or source plays nothing.
  void PlayEffect(const hm::ClipHandle& clip) {
    if (!clip) return;
    if (hm::AudioSource* source = object().get<hm::AudioSource>()) source->play_one_shot(clip);
  }
};

}  // namespace game
