/*
 * Shared last step of the four public operations, which differ only in the clip they pass.
 */
#include "flow/help_path_sounds.hpp"

namespace game {

void HelpPathSounds::play(const hm::ClipHandle& clip) {
  hm::AudioSource* source = hp_audio_source.get();
  if (source && clip) source->play_one_shot(clip);
}

}  // namespace game
