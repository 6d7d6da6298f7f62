#pragma once
// Sounds synthesized in code: a looping tune per theme and the game's effects.
#include <string_view>

#include "platform/audio/audio.hpp"

namespace content::procedural {

enum class MusicTheme { Menu, Hedge, Desert, Rainy, Circle, Volcano };

// A tune that loops without a seam: notes that ring past the end carry on at the start.
hm::AudioClip make_music(MusicTheme theme);

enum class Effect {
  Gem,             // bright two-note sparkle
  Shield,          // rising shimmer
  Speed,           // quick upward whoosh
  Scary,           // low wavering dissonance
  Fight,           // thumps and scuffle noise
  Jump,            // short upward chirp
  FootstepGrass,   // soft brush
  FootstepSidewalk,  // hard tap
  Start,           // three-note "go" jingle
  Success,         // fanfare arpeggio
  HelpTick,        // tiny high blip
};

hm::AudioClip make_effect(Effect effect);

constexpr int kSampleRate = 22050;

}  // namespace content::procedural
