/*
 * Synthesizes background loops and places the one that suits a theme in the scene. A theme maps to
 * a kind of ambience and that to a clip name, under which register_ambience files a generator and
 * build_level_ambience later asks for the clip. make_ambience filters noise into a bed, joins its
 * end to its start, lays short bursts over it and evens out the level. Its random numbers come
 * from one seeded sequence, so adding or reordering a draw changes everything after it.
 */
#include "content/procedural/ambience.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "content/procedural/sounds.hpp"
#include "platform/core/world.hpp"

namespace content {

// Every theme is listed and there is no default, so a compiler that checks enum switches points
// out a new theme left unhandled here.
std::optional<Ambience> theme_ambience(maze::Theme theme) {
  switch (theme) {
    case maze::Theme::Desert: return Ambience::Wind;
    case maze::Theme::Rainy: return Ambience::Rain;
    case maze::Theme::Volcano: return Ambience::Lava;
    case maze::Theme::Ice: return Ambience::Wind;
    case maze::Theme::Night: return Ambience::Crickets;
    case maze::Theme::Crystal: return Ambience::Shimmer;
    case maze::Theme::Hedge:
    case maze::Theme::Circle: break;
  }
  return std::nullopt;
}

const char* ambience_clip_name(Ambience ambience) {
  switch (ambience) {
    case Ambience::Rain: return asset::kAmbienceRain;
    case Ambience::Wind: return asset::kAmbienceWind;
    case Ambience::Lava: return asset::kAmbienceLava;
    case Ambience::Crickets: return asset::kAmbienceCrickets;
    case Ambience::Shimmer: return asset::kAmbienceShimmer;
  }
  return asset::kAmbienceWind;
}

namespace procedural {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A small deterministic generator: the same loop on every machine.
class Random {
public:
  // Xorshift never leaves a state of 0; the + 1 keeps seed 0 from starting there.
  explicit Random(std::uint32_t seed) : state_(seed * 2654435761U + 1) {}
  float unit() {  // 0 … 1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // 24 bits fit a float exactly, so the result stays below 1, and static_cast<int>(unit() * 4)
    // cannot reach 4.
    return static_cast<float>(state_ & 0xffffffU) / static_cast<float>(0x1000000U);
  }
  float signed_unit() { return unit() * 2 - 1; }

private:
  std::uint32_t state_;
};

// A one-pole low-pass filter.
struct LowPass {
  float k = 0.1f;
  float y = 0;
  // Closes the fraction k of the gap on each call: a steady 1 at k 0.1 gives 0.1, then 0.19. The
  // state lives in y, so samples must come in order and a filter cannot be shared between sounds.
  float operator()(float x) { return y += k * (x - y); }
};

// Adds a short decaying sine burst at sample `at` (wrapping round the end, so the loop has no
// seam under it).
void burst(std::vector<float>& out, std::size_t at, float hz, float seconds, float gain, float wobble = 0) {
  const auto n = static_cast<std::size_t>(seconds * kSampleRate);
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // The level rises over the first 2.5 ms and falls to e^-5, under 1 %, by the end, so neither
    // end of the burst clicks.
    const float env = std::exp(-5.0f * t / seconds) * std::min(1.0f, t * 400.0f);
    const float f = hz * (1 + wobble * std::sin(kTau * 30 * t));
    out[(at + i) % out.size()] += gain * env * std::sin(kTau * f * t);
  }
}

}  // namespace

hm::AudioClip make_ambience(Ambience ambience) {
  hm::AudioClip clip;
  clip.name = ambience_clip_name(ambience);
  clip.sample_rate = kSampleRate;
  const auto n = static_cast<std::size_t>(kAmbienceSeconds * kSampleRate);
  // The noise beds are made one fade longer and their tail blended into their head, so the
  // loop joins without a click.
  const auto fade = static_cast<std::size_t>(0.5f * kSampleRate);
  std::vector<float> bed(n + fade, 0.0f);
  Random rng(static_cast<std::uint32_t>(ambience) + 11);
  switch (ambience) {
    case Ambience::Rain: {
      LowPass body{0.35f}, rumble{0.02f};
      for (float& s : bed) {
        const float white = rng.signed_unit();
        // Subtracting the slower filter takes out the low end and leaves mostly hiss.
        s = 0.5f * (body(white) - rumble(white) * 0.8f);
      }
      break;
    }
    case Ambience::Wind: {
      LowPass air{0.02f};
      for (std::size_t i = 0; i < bed.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Gusts: the filter opens and the level swells, slowly, twice a loop.
        const float gust = 0.55f + 0.45f * std::sin(kTau * t * 2 / kAmbienceSeconds + 0.7f * std::sin(kTau * t / kAmbienceSeconds));
        // `gust` runs from 0.1 to 1, so k runs from 0.0135 to 0.045. Both sines in it complete
        // whole turns within the loop, so head and tail have the same strength where they are
        // blended.
        air.k = 0.01f + 0.035f * gust;
        bed[i] = 2.2f * gust * air(rng.signed_unit());
      }
      break;
    }
    case Ambience::Lava: {
      LowPass deep{0.006f}, deeper{0.004f};
      // Two slow filters in a row leave very little signal, hence the gain of 6.
      for (float& s : bed) s = 6.0f * deeper(deep(rng.signed_unit()));
      break;
    }
    case Ambience::Crickets:
    case Ambience::Shimmer: {
      LowPass air{0.01f};
      for (float& s : bed) s = 0.4f * air(rng.signed_unit());
      break;
    }
  }
  std::vector<float> out(bed.begin(), bed.begin() + static_cast<std::ptrdiff_t>(n));
  // At i = 0 the result is bed[n], the sample that follows the loop's last one, bed[n - 1]; over
  // the fade the bed's own head takes over.
  for (std::size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    out[i] = out[i] * w + bed[n + i] * (1 - w);
  }
  // What rings over the bed, wrapping round the loop's end.
  switch (ambience) {
    case Ambience::Rain:
      for (int k = 0; k < 160; ++k) {  // drops on leaves and stone
        burst(out, static_cast<std::size_t>(rng.unit() * static_cast<float>(n)), 1800 + 2600 * rng.unit(), 0.015f,
              0.12f * rng.unit());
      }
      break;
    case Ambience::Lava:
      for (int k = 0; k < 70; ++k) {  // crackles and pops
        const auto at = static_cast<std::size_t>(rng.unit() * static_cast<float>(n));
        // Gives 1 to 4 grains, set 300 samples apart; those that pass the end wrap round in
        // burst().
        const int grains = 1 + static_cast<int>(rng.unit() * 4);
        for (int g = 0; g < grains; ++g) {
          burst(out, at + static_cast<std::size_t>(g) * 300, 500 + 1400 * rng.unit(), 0.008f, 0.35f * rng.unit());
        }
      }
      break;
    case Ambience::Crickets:
      // A chirp starts every 0.9 to 1.3 seconds. Its pulses are 0.06 apart and 0.04 long, which
      // leaves a gap of 0.02 between them.
      for (float start = 0; start < kAmbienceSeconds - 0.01f; start += 0.9f + 0.4f * rng.unit()) {
        for (int chirp = 0; chirp < 3; ++chirp) {  // a three-pulse chirp
          burst(out, static_cast<std::size_t>((start + 0.06f * static_cast<float>(chirp)) * kSampleRate), 4300, 0.04f, 0.12f,
                0.01f);
        }
      }
      break;
    case Ambience::Shimmer:
      for (int k = 0; k < 14; ++k) {  // high glassy notes of a pentatonic scale
        static constexpr float kNotes[] = {1046.5f, 1174.7f, 1318.5f, 1568.0f, 1760.0f, 2093.0f};
        // 5.99 keeps the index within 0 to 5.
        const float hz = kNotes[static_cast<int>(rng.unit() * 5.99f)];
        burst(out, static_cast<std::size_t>(rng.unit() * static_cast<float>(n)), hz, 1.6f, 0.1f);
      }
      break;
    case Ambience::Wind: break;
  }
  // Never louder than a background: peaks at 0.5.
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::abs(s));
  // A silent loop is left alone, as its peak of 0 cannot be divided by. Quiet loops are raised
  // too: a peak of 0.25 doubles every sample.
  if (peak > 0) {
    for (float& s : out) s *= 0.5f / peak;
  }
  clip.samples = std::move(out);
  return clip;
}

}  // namespace procedural

void register_ambience(hm::ClipLibrary& lib) {
  // A new Ambience value has to join this list, or its name gets no generator here. The lambda
  // copies `a`, because it runs after the loop has moved on.
  for (Ambience a : {Ambience::Rain, Ambience::Wind, Ambience::Lava, Ambience::Crickets, Ambience::Shimmer}) {
    lib.add_generator(ambience_clip_name(a), [a] { return procedural::make_ambience(a); });
  }
}

void build_level_ambience(hm::World& world, maze::Theme theme) {
  const std::optional<Ambience> ambience = theme_ambience(theme);
  if (!ambience) return;
  hm::Object& o = world.create("Ambience");
  auto& source = o.add<hm::AudioSource>();
  source.clip = hm::clips(world).get(ambience_clip_name(*ambience));
  source.loop = true;
  source.volume = 0.35f;    // under the music
  source.play_on_awake = true;  // once the scene is live
}

}  // namespace content
