#pragma once
// Sounds synthesized in code: a looping tune per theme and the game's effects.
#include <string_view>

#include "platform/audio/audio.hpp"

namespace content::procedural {

enum class MusicTheme { Menu, Hedge, Desert, Rainy, Circle, Volcano };

// A tune that loops without a seam: notes that ring past the end carry on at the start. The
// clip is streamed: making it only writes down the score (no samples), and a device renders the
// samples a block at a time as it plays them, so a run holds no whole tune in memory and a
// headless run never synthesizes one.
hm::AudioClip make_music(MusicTheme theme);
// The same tune rendered whole at once and scaled to its own peak: what the stream must play.
hm::AudioClip render_music(MusicTheme theme);
// The loudest sample of the theme's score before its gain (the stream's gain is set from a table
// of these; tests compare the two).
float measured_score_peak(MusicTheme theme);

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
  HelpTickOff,     // the same blip a fifth lower
  HelpStart,       // rising three-note chime: the help path appears
  HelpEnd,         // falling chime: the help path has gone
  RewardUnlocked,  // shimmering rising sparkle over a warm chord: something is offered
};

hm::AudioClip make_effect(Effect effect);

constexpr int kSampleRate = 22050;

}  // namespace content::procedural
