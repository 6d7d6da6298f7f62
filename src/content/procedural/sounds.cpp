#include "content/procedural/sounds.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace content::procedural {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

enum class Wave { Sine, Triangle, Square, Saw, Pluck, Bell };

struct Envelope {
  double attack = 0.01, decay = 0.1;
  float sustain = 0.7f;
  double release = 0.1;
  float at(double t, double held) const {
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    if (t < held) {
      const double d = t - attack;
      if (d < decay) return static_cast<float>(1.0 - (1.0 - sustain) * (d / decay));
      return sustain;
    }
    const double r = t - held;
    if (r >= release) return 0;
    const float level = held < attack + decay ? static_cast<float>(1.0 - (1.0 - sustain) * std::min(1.0, (held - attack) / decay)) : sustain;
    return level * static_cast<float>(1.0 - r / release);
  }
};

// A small deterministic random source (the same sounds on every run and machine).
struct Rng {
  std::uint32_t state;
  explicit Rng(std::uint32_t seed) : state(seed * 747796405u + 2891336453u) {}
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  float unit() { return static_cast<float>(next() & 0xffffffu) / static_cast<float>(0xffffff); }
  float signed_unit() { return unit() * 2 - 1; }
  int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<std::uint32_t>(n)) : 0; }
};

float oscillator(Wave wave, double phase) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(kTau * p));
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case Wave::Square: {
      // A few odd harmonics: square-ish without harsh aliasing at 22 kHz.
      double s = 0;
      for (int h = 1; h <= 7; h += 2) s += std::sin(kTau * p * h) / h;
      return static_cast<float>(s * 0.9);
    }
    case Wave::Saw: {
      double s = 0;
      for (int h = 1; h <= 6; ++h) s += std::sin(kTau * p * h) / h;
      return static_cast<float>(s * 0.6);
    }
    case Wave::Pluck: return static_cast<float>(std::sin(kTau * p) * 0.7 + std::sin(kTau * p * 2) * 0.3);
    case Wave::Bell: return static_cast<float>(std::sin(kTau * p) * 0.6 + std::sin(kTau * p * 2.76) * 0.25 + std::sin(kTau * p * 5.4) * 0.15);
  }
  return 0;
}

// One note from `start` for `held` seconds (plus the release), gliding from `freq` to
// `freq_end`, and its sample `i` (counted from the note's start). The whole-buffer and the
// streamed renders both go through note_sample, so they make the same samples.
struct Note {
  double start, held, freq;
  float amp;
  Wave wave;
  Envelope env;
  double freq_end = 0, vibrato = 0;
};

float note_sample(const Note& n, double& phase, std::size_t i) {
  const double total = n.held + n.env.release;
  const double t = static_cast<double>(i) / kSampleRate;
  double f = n.freq_end > 0 ? n.freq + (n.freq_end - n.freq) * std::min(1.0, t / total) : n.freq;
  if (n.vibrato > 0) f *= 1.0 + n.vibrato * std::sin(kTau * 5.5 * t);
  phase += f / kSampleRate;
  float value = oscillator(n.wave, phase) * n.env.at(t, n.held) * n.amp;
  if (n.wave == Wave::Pluck || n.wave == Wave::Bell) value *= static_cast<float>(std::exp(-t * 3.0));
  return value;
}

// Noise through a one-pole low-pass (`tone` 0 dull … 1 bright), drawn from `rng` as it was when
// the noise began.
struct Noise {
  double start, held;
  float amp;
  Envelope env;
  float tone;
  Rng rng;
};

float noise_sample(const Noise& n, Rng& rng, float& low, std::size_t i) {
  const double t = static_cast<double>(i) / kSampleRate;
  low += (rng.signed_unit() - low) * n.tone;
  return low * n.env.at(t, n.held) * n.amp;
}

std::size_t first_sample(double start) { return static_cast<std::size_t>(std::max(0.0, start) * kSampleRate); }
std::size_t sample_count(double held, const Envelope& env) {
  return static_cast<std::size_t>((held + env.release) * kSampleRate);
}

// Notes and noises in the order they were written: a sample is the sum of what sounds at it,
// added in that order. `wrap`: what rings past the end carries on at the start (a loop).
class Score {
public:
  Score(double seconds, bool wrap) : size_(static_cast<std::size_t>(seconds * kSampleRate)), wrap_(wrap) {}

  void note(double start, double held, double freq, float amp, Wave wave, const Envelope& env, double freq_end = 0,
            double vibrato = 0) {
    parts_.push_back({Part::kNote, notes_.size(), first_sample(start), sample_count(held, env)});
    notes_.push_back({start, held, freq, amp, wave, env, freq_end, vibrato});
  }

  // The noise takes its numbers from `rng`, which moves on past them as if they had been drawn.
  void noise(double start, double held, float amp, const Envelope& env, float tone, Rng& rng) {
    const std::size_t count = sample_count(held, env);
    parts_.push_back({Part::kNoise, noises_.size(), first_sample(start), count});
    noises_.push_back({start, held, amp, env, tone, rng});
    for (std::size_t i = 0; i < count; ++i) rng.next();
  }

  std::size_t size() const { return size_; }

  // Every sample, each part added whole in turn (sounds, and the reference for the stream).
  std::vector<float> render() const {
    std::vector<float> samples(size_, 0.0f);
    if (samples.empty()) return samples;
    for (std::size_t p = 0; p < parts_.size(); ++p) {
      Voice v = start(p);
      for (std::size_t i = 0; i < parts_[p].count; ++i) {
        std::size_t index = parts_[p].first + i;
        const float value = sample(v, i);
        if (index >= size_) {
          if (!wrap_) continue;
          index %= size_;
        }
        samples[index] += value;
      }
    }
    return samples;
  }

  hm::AudioClip finish(const char* name, float peak = 0.8f) const {
    std::vector<float> samples = render();
    float max = 0;
    for (float s : samples) max = std::max(max, std::fabs(s));
    if (max > 0) {
      const float gain = peak / max;
      for (float& s : samples) s *= gain;
    }
    hm::AudioClip clip;
    clip.name = name;
    clip.sample_rate = kSampleRate;
    clip.samples = std::move(samples);
    return clip;
  }

private:
  friend class ScoreCursor;
  struct Part {
    enum Kind { kNote, kNoise } kind;
    std::size_t index;  // into notes_ or noises_
    std::size_t first, count;
  };
  // A part as it sounds: its running phase, or its noise state.
  struct Voice {
    std::size_t part = 0;
    std::size_t at = 0;  // the next sample of the part
    double phase = 0;
    Rng rng{0};
    float low = 0;
  };
  Voice start(std::size_t part) const {
    Voice v;
    v.part = part;
    if (parts_[part].kind == Part::kNoise) v.rng = noises_[parts_[part].index].rng;
    return v;
  }
  float sample(Voice& v, std::size_t i) const {
    const Part& p = parts_[v.part];
    return p.kind == Part::kNote ? note_sample(notes_[p.index], v.phase, i) : noise_sample(noises_[p.index], v.rng, v.low, i);
  }

  std::size_t size_;
  bool wrap_;
  std::vector<Part> parts_;
  std::vector<Note> notes_;
  std::vector<Noise> noises_;
};

// Plays a looping score sample by sample, as Score::render() adds it up: at each sample the
// parts that sound there, in the score's order, the tails that ran past the end of the loop
// included; then the tune's gain. Keeps only the parts sounding now.
class ScoreCursor final : public hm::ClipCursor {
public:
  ScoreCursor(std::shared_ptr<const Score> score, float gain) : score_(std::move(score)), gain_(gain) {
    const std::size_t n = score_->size_;
    if (n == 0) return;
    const auto& parts = score_->parts_;
    // A part begins each time round at its first sample within the loop.
    for (std::size_t p = 0; p < parts.size(); ++p) by_start_.push_back(p);
    std::stable_sort(by_start_.begin(), by_start_.end(),
                     [&](std::size_t a, std::size_t b) { return parts[a].first % n < parts[b].first % n; });
    // What sounds at the very first sample besides: the tails of parts that ring past the end
    // of the loop, moved on to where the loop point meets them.
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const std::size_t to_loop_point = n - parts[p].first % n;
      Score::Voice v = score_->start(p);
      for (std::size_t m = to_loop_point; m < parts[p].count; m += n) {
        while (v.at < m) score_->sample(v, v.at++);
        active_.push_back(v);
      }
    }
    sort_active();
  }

  void read(float* out, std::size_t count) override {
    const std::size_t n = score_->size_;
    for (std::size_t k = 0; k < count; ++k) {
      if (n == 0) {
        out[k] = 0;
        continue;
      }
      bool added = false;
      while (next_ < by_start_.size() && score_->parts_[by_start_[next_]].first % n == position_) {
        active_.push_back(score_->start(by_start_[next_++]));
        added = true;
      }
      if (added) sort_active();
      float sum = 0.0f;
      for (Score::Voice& v : active_) sum += score_->sample(v, v.at++);
      std::erase_if(active_, [&](const Score::Voice& v) { return v.at >= score_->parts_[v.part].count; });
      out[k] = sum * gain_;
      if (++position_ == n) {
        position_ = 0;
        next_ = 0;
      }
    }
  }

private:
  // The score's order: by part, and the earlier sample of one part first (a part longer than
  // the loop sounds twice at once near the loop point, its tail after its new start).
  void sort_active() {
    std::sort(active_.begin(), active_.end(), [](const Score::Voice& a, const Score::Voice& b) {
      return a.part != b.part ? a.part < b.part : a.at < b.at;
    });
  }

  std::shared_ptr<const Score> score_;
  float gain_;
  std::vector<std::size_t> by_start_;  // parts by first sample
  std::size_t next_ = 0;               // the next part of by_start_ to begin
  std::size_t position_ = 0;           // sample in the loop
  std::vector<Score::Voice> active_;
};

class ScoreStream final : public hm::ClipStream {
public:
  ScoreStream(std::shared_ptr<const Score> score, float gain) : score_(std::move(score)), gain_(gain) {}
  std::size_t frames() const override { return score_->size(); }
  std::unique_ptr<hm::ClipCursor> open() const override { return std::make_unique<ScoreCursor>(score_, gain_); }

private:
  std::shared_ptr<const Score> score_;
  float gain_;
};

double midi_to_hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

struct Theme {
  const char* name;
  int bpm;
  int root;  // MIDI note of the key
  std::array<int, 7> scale;
  std::array<int, 8> progression;  // scale degree of each bar's chord
  Wave lead, pad;
  bool drums;
  bool eighth_bass;
  bool rain;
  std::uint32_t seed;
};

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kDorian{0, 2, 3, 5, 7, 9, 10};
constexpr std::array<int, 7> kPhrygianDominant{0, 1, 4, 5, 7, 8, 10};

Theme theme_of(MusicTheme theme) {
  switch (theme) {
    case MusicTheme::Menu: return {"music_menu", 112, 60, kMajor, {0, 5, 3, 4, 0, 5, 3, 4}, Wave::Pluck, Wave::Triangle, true, false, false, 11};
    case MusicTheme::Hedge: return {"music_hedge", 100, 67, kMajor, {0, 3, 4, 0, 5, 3, 4, 4}, Wave::Triangle, Wave::Sine, true, false, false, 23};
    case MusicTheme::Desert: return {"music_desert", 96, 62, kPhrygianDominant, {0, 1, 0, 6, 0, 1, 6, 0}, Wave::Saw, Wave::Triangle, true, false, false, 37};
    case MusicTheme::Rainy: return {"music_rainy", 78, 57, kMinor, {0, 5, 2, 6, 0, 5, 3, 4}, Wave::Bell, Wave::Sine, false, false, true, 41};
    case MusicTheme::Circle: return {"music_circle", 120, 64, kDorian, {0, 3, 0, 6, 0, 3, 4, 6}, Wave::Bell, Wave::Triangle, true, false, false, 53};
    case MusicTheme::Volcano: return {"music_volcano", 140, 52, kMinor, {0, 0, 5, 6, 0, 0, 3, 4}, Wave::Square, Wave::Saw, true, true, false, 67};
  }
  return theme_of(MusicTheme::Menu);
}

int scale_note(const Theme& t, int degree, int octave_shift) {
  const int octave = (degree >= 0 ? degree / 7 : (degree - 6) / 7);
  const int within = degree - octave * 7;
  return t.root + t.scale[static_cast<std::size_t>(within)] + 12 * (octave + octave_shift);
}

// The tune of a theme as a score: what plays when, in order.
std::shared_ptr<const Score> compose(MusicTheme which) {
  const Theme t = theme_of(which);
  const double beat = 60.0 / t.bpm;
  const int bars = 8;
  Score out(bars * 4 * beat, true);
  Rng rng(t.seed);

  // A two-bar motif of (beat offset, length, step from the chord root) played in bars 0–1 and
  // 4–5, varied in 2–3, and resolved to the key in 6–7.
  struct Step {
    double at, length;
    int degree;
  };
  std::vector<Step> motif;
  for (double at = 0; at < 8; ) {
    const double length = rng.unit() < 0.6 ? 0.5 : (rng.unit() < 0.7 ? 1.0 : 1.5);
    if (rng.unit() > 0.15) motif.push_back({at, length * 0.9, rng.below(5) - (rng.unit() < 0.3 ? 2 : 0)});
    at += length;
  }

  for (int bar = 0; bar < bars; ++bar) {
    const int chord = t.progression[static_cast<std::size_t>(bar)];
    const double bar_start = bar * 4 * beat;
    // Bass.
    const Envelope bass_env{0.01, 0.15, 0.6f, 0.08};
    const int bass_count = t.eighth_bass ? 8 : 2;
    for (int i = 0; i < bass_count; ++i) {
      const double step = 4.0 / bass_count;
      out.note(bar_start + i * step * beat, step * beat * 0.8, midi_to_hz(scale_note(t, chord, -2)), 0.35f,
               t.eighth_bass ? Wave::Saw : Wave::Triangle, bass_env);
    }
    // Broken chord in eighths.
    const Envelope pad_env{0.02, 0.2, 0.4f, 0.25};
    for (int i = 0; i < 8; ++i) {
      const int tone = chord + (i % 4 == 3 ? 2 : (i % 4) * 2);
      out.note(bar_start + i * 0.5 * beat, 0.45 * beat, midi_to_hz(scale_note(t, tone, -1)), 0.12f, t.pad, pad_env);
    }
    // Melody.
    const Envelope lead_env{0.015, 0.1, 0.65f, 0.12};
    const bool answer = bar % 4 >= 2;
    for (const Step& s : motif) {
      const double within = s.at - (bar % 2) * 4.0;
      if (within < 0 || within >= 4) continue;
      int degree = chord + s.degree + (answer ? 1 : 0);
      if (bar == bars - 1 && within >= 2) degree = 7;  // land on the key note
      out.note(bar_start + within * beat, s.length * beat, midi_to_hz(scale_note(t, degree, 0)), 0.22f, t.lead, lead_env,
               0, t.lead == Wave::Triangle ? 0.004 : 0.0);
    }
    // Drums.
    if (t.drums) {
      for (int b = 0; b < 4; ++b) {
        const double at = bar_start + b * beat;
        if (b % 2 == 0) out.note(at, 0.08, 120, 0.5f, Wave::Sine, {0.002, 0.05, 0.3f, 0.1}, 45);
        if (b % 2 == 1) out.noise(at, 0.05, 0.22f, {0.001, 0.04, 0.3f, 0.12}, 0.6f, rng);
        for (int h = 0; h < 2; ++h) out.noise(at + h * 0.5 * beat, 0.01, 0.07f, {0.001, 0.01, 0.2f, 0.03}, 0.95f, rng);
      }
    }
  }
  if (t.rain) {
    // A bed of soft rain with scattered drops.
    out.noise(0, bars * 4 * beat, 0.05f, {0.001, 0.01, 1.0f, 0.001}, 0.25f, rng);
    for (int i = 0; i < bars * 24; ++i) {
      out.note(rng.unit() * bars * 4 * beat, 0.01, 1800 + 1400 * rng.unit(), 0.05f, Wave::Sine, {0.001, 0.02, 0.1f, 0.03});
    }
  }
  return std::make_shared<const Score>(std::move(out));
}

constexpr float kTunePeak = 0.7f;

// The loudest sample of each theme's score before its gain, as Score::render() adds it up: a
// tune played as it is made cannot look ahead for its peak. The test of the streamed tunes
// checks these against the whole render and prints the right value when a tune changes.
float score_peak(MusicTheme which) {
  switch (which) {
    case MusicTheme::Menu: return 0x1.f6b18ap-1f;
    case MusicTheme::Hedge: return 0x1.fb4154p-1f;
    case MusicTheme::Desert: return 0x1.13c05p+0f;
    case MusicTheme::Rainy: return 0x1.184c3p-1f;
    case MusicTheme::Circle: return 0x1.ef4332p-1f;
    case MusicTheme::Volcano: return 0x1.02efd6p+0f;
  }
  return 1;
}

}  // namespace

hm::AudioClip make_music(MusicTheme which) {
  hm::AudioClip clip;
  clip.name = theme_of(which).name;
  clip.sample_rate = kSampleRate;
  const float peak = score_peak(which);
  clip.stream = std::make_shared<ScoreStream>(compose(which), peak > 0 ? kTunePeak / peak : 1.0f);
  return clip;
}

hm::AudioClip render_music(MusicTheme which) { return compose(which)->finish(theme_of(which).name, kTunePeak); }

float measured_score_peak(MusicTheme which) {
  float max = 0;
  for (float s : compose(which)->render()) max = std::max(max, std::fabs(s));
  return max;
}

hm::AudioClip make_effect(Effect effect) {
  Rng rng(static_cast<std::uint32_t>(effect) + 1000u);
  switch (effect) {
    case Effect::Gem: {
      Score b(0.45, false);
      b.note(0.0, 0.06, midi_to_hz(88), 0.5f, Wave::Bell, {0.002, 0.05, 0.5f, 0.2});
      b.note(0.07, 0.08, midi_to_hz(95), 0.5f, Wave::Bell, {0.002, 0.05, 0.5f, 0.25});
      return b.finish("sfx_gem");
    }
    case Effect::Shield: {
      Score b(0.9, false);
      b.note(0.0, 0.6, 300, 0.4f, Wave::Triangle, {0.05, 0.2, 0.7f, 0.25}, 900, 0.02);
      for (int i = 0; i < 6; ++i) b.note(0.1 + i * 0.09, 0.05, midi_to_hz(84 + i * 2), 0.2f, Wave::Bell, {0.002, 0.03, 0.4f, 0.15});
      return b.finish("sfx_shield");
    }
    case Effect::Speed: {
      Score b(0.6, false);
      b.noise(0.0, 0.4, 0.4f, {0.1, 0.2, 0.6f, 0.15}, 0.5f, rng);
      b.note(0.0, 0.4, 200, 0.4f, Wave::Saw, {0.02, 0.2, 0.6f, 0.15}, 1200);
      return b.finish("sfx_speed");
    }
    case Effect::Scary: {
      Score b(1.6, false);
      b.note(0.0, 1.2, 82, 0.4f, Wave::Saw, {0.2, 0.3, 0.8f, 0.35}, 70, 0.03);
      b.note(0.0, 1.2, 87, 0.35f, Wave::Saw, {0.25, 0.3, 0.8f, 0.35}, 76, 0.04);
      b.note(0.3, 0.9, 466, 0.12f, Wave::Sine, {0.3, 0.2, 0.7f, 0.3}, 440, 0.05);
      return b.finish("sfx_scary");
    }
    case Effect::Fight: {
      Score b(0.9, false);
      for (int i = 0; i < 5; ++i) {
        const double at = i * 0.15 + rng.unit() * 0.04;
        b.note(at, 0.05, 140, 0.6f, Wave::Sine, {0.001, 0.04, 0.3f, 0.08}, 50);
        b.noise(at, 0.04, 0.45f, {0.001, 0.03, 0.3f, 0.06}, 0.4f, rng);
      }
      return b.finish("sfx_fight");
    }
    case Effect::Jump: {
      Score b(0.25, false);
      b.note(0.0, 0.12, 280, 0.5f, Wave::Square, {0.005, 0.05, 0.6f, 0.08}, 700);
      return b.finish("sfx_jump", 0.6f);
    }
    case Effect::FootstepGrass: {
      Score b(0.16, false);
      b.noise(0.0, 0.05, 0.5f, {0.01, 0.04, 0.3f, 0.08}, 0.15f, rng);
      return b.finish("sfx_step_grass", 0.5f);
    }
    case Effect::FootstepSidewalk: {
      Score b(0.12, false);
      b.noise(0.0, 0.01, 0.6f, {0.001, 0.01, 0.3f, 0.05}, 0.7f, rng);
      b.note(0.0, 0.01, 900, 0.3f, Wave::Sine, {0.001, 0.01, 0.2f, 0.04}, 500);
      return b.finish("sfx_step_sidewalk", 0.5f);
    }
    case Effect::Start: {
      Score b(0.9, false);
      const int notes[3] = {67, 67, 79};
      for (int i = 0; i < 3; ++i) {
        b.note(i * 0.2, i == 2 ? 0.3 : 0.1, midi_to_hz(notes[i]), 0.5f, Wave::Square, {0.005, 0.05, 0.6f, 0.12});
      }
      return b.finish("sfx_start");
    }
    case Effect::Success: {
      Score b(1.8, false);
      const int notes[6] = {60, 64, 67, 72, 76, 79};
      for (int i = 0; i < 6; ++i) {
        b.note(i * 0.09, 0.1, midi_to_hz(notes[i]), 0.35f, Wave::Pluck, {0.003, 0.05, 0.6f, 0.2});
      }
      for (int n : {72, 76, 79, 84}) b.note(0.6, 0.7, midi_to_hz(n), 0.2f, Wave::Triangle, {0.02, 0.2, 0.7f, 0.4}, 0, 0.004);
      return b.finish("sfx_success");
    }
    case Effect::HelpTick: {
      Score b(0.08, false);
      b.note(0.0, 0.015, 2200, 0.5f, Wave::Sine, {0.001, 0.01, 0.4f, 0.04});
      return b.finish("sfx_help_tick", 0.4f);
    }
    case Effect::HelpTickOff: {
      Score b(0.08, false);
      b.note(0.0, 0.015, 1470, 0.5f, Wave::Sine, {0.001, 0.01, 0.4f, 0.04});
      return b.finish("sfx_help_tick_off", 0.4f);
    }
    case Effect::HelpStart: {
      Score b(0.8, false);
      const int notes[3] = {76, 81, 88};
      for (int i = 0; i < 3; ++i) {
        b.note(i * 0.08, 0.08, midi_to_hz(notes[i]), 0.4f, Wave::Bell, {0.002, 0.06, 0.5f, 0.35});
      }
      return b.finish("sfx_help_start", 0.5f);
    }
    case Effect::HelpEnd: {
      Score b(0.8, false);
      const int notes[3] = {88, 81, 76};
      for (int i = 0; i < 3; ++i) {
        b.note(i * 0.1, 0.08, midi_to_hz(notes[i]), 0.35f, Wave::Bell, {0.002, 0.06, 0.5f, 0.3});
      }
      return b.finish("sfx_help_end", 0.45f);
    }
    case Effect::RewardUnlocked: {
      // A warm major chord swelling under a quick rising run of bells, then a high shimmer.
      Score b(1.6, false);
      for (int n : {60, 64, 67, 72}) b.note(0.0, 0.9, midi_to_hz(n), 0.16f, Wave::Triangle, {0.08, 0.3, 0.7f, 0.5}, 0, 0.003);
      const int run[7] = {72, 76, 79, 84, 88, 91, 96};
      for (int i = 0; i < 7; ++i) {
        b.note(0.05 + i * 0.06, 0.07, midi_to_hz(run[i]), 0.3f, Wave::Bell, {0.002, 0.05, 0.5f, 0.3});
      }
      for (int i = 0; i < 4; ++i) {
        b.note(0.55 + i * 0.11, 0.05, midi_to_hz(i % 2 ? 100 : 103), 0.14f, Wave::Sine, {0.002, 0.04, 0.4f, 0.35});
      }
      return b.finish("sfx_reward_unlocked", 0.6f);
    }
  }
  return {};
}

}  // namespace content::procedural
