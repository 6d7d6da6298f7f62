/*
 * Drives a scene's sound by polling: each frame it reads the exit, the clock and the swipe
 * detector through refs and turns their states into one-time jingles or footstep changes. Creation
 * gathers the sources that a finished level silences, and the first frame arms both one-time flags
 * before choosing the music. The footstep step comes last and is reached only in swipe mode.
 */
#include "control/music_switcher.hpp"

#include "control/camera_relative_control.hpp"
#include "control/swipe_manager.hpp"
#include "flow/inst_character.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/prefs/preferences.hpp"
#include "progress/end_timer2.hpp"
#include "progress/timer.hpp"

namespace game {

// Sources on inactive or dying objects are left out, so a source activated later keeps playing
// through StopAllAudio. The list holds refs, and each is checked again before use.
void musicSwitcher::on_create() {
  Instance = hm::Ref<musicSwitcher>(this);
  allAudioSources.clear();
  for (const auto& o : world().objects()) {
    if (!o->active_in_hierarchy() || o->destroy_pending()) continue;
    for (const auto& c : o->components()) {
      if (auto* source = dynamic_cast<hm::AudioSource*>(c.get())) allAudioSources.emplace_back(source);
    }
  }
}

const hm::ClipHandle& musicSwitcher::MusicOf(int levelIndex) const {
  // The result is a reference, so the null clip must outlive the call.
  static const hm::ClipHandle none;
  switch (levelIndex) {
    case 0: return menuMusic;
    case 1: return hedgeMusic;
    case 2: return desertMusic;
    case 3: return rainyMusic;
    case 4: return circleMusic;
    case 5:
    case 6:
    case 7:
    case 8: return volcanoMusic;
    default: return none;
  }
}

void musicSwitcher::on_first_frame() {
  successStop = true;
  startStop = true;
  LevelIndex = world().active_scene_index();
  isJoystickControl = prefs().has_key("Controls_Joystick");
  hm::AudioSource* source = object().get<hm::AudioSource>();
  const hm::ClipHandle& music = MusicOf(LevelIndex);
  if (!source || !music) return;
  source->clip = music;
  source->loop = true;
  source->play();
}

void musicSwitcher::on_frame() {
  if (LevelIndex == 0) return;
  const EndTimer2* exit = EndTimer2Script.get();
  // EndOfLevel may stay true for many frames; clearing successStop limits this to one pass.
  // Stopping comes first so that it cannot act on the source after the jingle has been handed to
  // it.
  if (exit && exit->EndOfLevel && successStop) {
    StopAllAudio();
    PlayEffect(success);
    successStop = false;
  }
  const timer* clock = timerScript.get();
  if (clock && clock->timerStart && startStop) {
    PlayEffect(start);
    startStop = false;
  }
  if (isJoystickControl) return;
  const SwipeManager* detector = SwipeManagerScript.get();
  SwipeFootsteps(SwipeManager::swipeDirection.get() != Swipe::None, detector && detector->itsTap);
}

// A swipe during a running loop fails the first test and falls to the second, which leaves the
// loop alone while the runner is grounded, moving forward and not tapped. A missing mover counts
// as not grounded and therefore pauses the steps.
void musicSwitcher::SwipeFootsteps(bool swiped, bool tapped) {
  hm::AudioSource* steps = FootstepsAudioSource.get();
  const CameraRelativeControl* control = CameraRelativeControlScript.get();
  if (!steps || !control) return;
  const hm::CharacterMover* mover = control->character.get();
  const bool grounded = mover && mover->is_grounded();
  if (swiped && !steps->is_playing() && grounded && !instCharacter::isDevil) {
    PlayFootsteps();
  } else if (tapped || !grounded || !control->moveForward) {
    steps->clip = footsteps;
    steps->pause();
  }
}

void musicSwitcher::PlayFootsteps() {
  const CameraRelativeControl* control = CameraRelativeControlScript.get();
  // The surface is read only when the loop starts, so stepping onto another surface keeps the old
  // clip until the next start. Without a control, grass is used.
  footsteps = control && control->sidewalkSound ? footstepsSideWalk : footstepsGrass;
  hm::AudioSource* steps = FootstepsAudioSource.get();
  if (!steps || !footsteps) return;
  steps->clip = footsteps;
  steps->play();
}

void musicSwitcher::JumpSound() {
  if (isJoystickControl || !jump) return;
  if (hm::AudioSource* source = mainAudioSource.get()) source->play_one_shot(jump);
}

void musicSwitcher::StopAllAudio() {
  for (const auto& ref : allAudioSources) {
    if (hm::AudioSource* source = ref.get()) source->stop();
  }
}

void musicSwitcher::PlayEffect(const hm::ClipHandle& clip) {
  if (!clip) return;
  if (hm::AudioSource* source = object().get<hm::AudioSource>()) source->play_one_shot(clip);
}

}  // namespace game
