#pragma once
// The sound player of a scene (the menu and every level). On its first frame it puts the music
// of the level index on the audio source of its own object and loops it; in a level it plays the
// start jingle when the clock starts and, when the level is finished, stops every source it found
// at creation and plays the success jingle. It plays the pickups' and ghosts' effect sounds once
// each on its own source, over the music, and runs the swipe-mode footstep loop and jump sound.
//
// Muting is not its business: the sound switch of the scene controller (arriving with the scene
// flow) sets the master volume to 0 on every scene's first frame while "Mute" is stored, and
// nothing here touches the master volume, so a muted scene stays silent.
// Joystick-mode footsteps and jump belong to UltimateController.
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"

namespace game {

class CameraRelativeControl;
class EndTimer2;
class SwipeManager;
class timer;

class musicSwitcher : public hm::Component {
public:
  static inline hm::Static<hm::Ref<musicSwitcher>> Instance{};

  hm::ClipHandle menuMusic;
  hm::ClipHandle desertMusic;
  hm::ClipHandle hedgeMusic;
  hm::ClipHandle rainyMusic;
  hm::ClipHandle circleMusic;
  hm::ClipHandle volcanoMusic;
  hm::ClipHandle footsteps;
  hm::ClipHandle footstepsSideWalk;
  hm::ClipHandle footstepsGrass;
  hm::ClipHandle success;
  hm::ClipHandle start;
  hm::ClipHandle jump;
  hm::Ref<hm::AudioSource> mainAudioSource;
  hm::Ref<hm::AudioSource> FootstepsAudioSource;
  hm::ClipHandle cartoonfight;
  hm::ClipHandle gemsound;
  hm::ClipHandle shieldsound;
  hm::ClipHandle scarysound;
  hm::ClipHandle speedsound;
  std::vector<hm::Ref<hm::AudioSource>> allAudioSources;
  int LevelIndex = 0;
  bool successStop = true;
  bool startStop = true;
  hm::Ref<CameraRelativeControl> CameraRelativeControlScript;
  hm::Ref<EndTimer2> EndTimer2Script;
  hm::Ref<timer> timerScript;
  bool isJoystickControl = false;
  hm::Ref<SwipeManager> SwipeManagerScript;

  // Effects, each once on the own source over whatever plays; a missing clip or source plays
  // nothing.
  void GemSound() { PlayEffect(gemsound); }
  void ShieldSound() { PlayEffect(shieldsound); }
  void SpeedSound() { PlayEffect(speedsound); }
  void ScarySound() { PlayEffect(scarysound); }
  void CartoonFightSound() { PlayEffect(cartoonfight); }
  // Swipe mode only, on `mainAudioSource`; joystick mode has its own jump sound.
  void JumpSound();

  // Stops every source found at creation; sources made later play on.
  void StopAllAudio();
  // The footstep loop on the sidewalk or on grass, by what the runner last touched.
  void PlayFootsteps();

  // The music of a level index: the menu's for 0, the theme of the level otherwise (null for an
  // index outside 0 … 8).
  const hm::ClipHandle& MusicOf(int levelIndex) const;

  void on_create() override;
  void on_first_frame() override;
  void on_frame() override;

private:
  void PlayEffect(const hm::ClipHandle& clip);
  void SwipeFootsteps(bool swiped, bool tapped);
};

}  // namespace game
