// The sound device with SDL's disk driver (what would go to the speakers goes to a file): a
// streamed clip sounds exactly as the same samples held whole and converted, round after round.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/sdl/mixer_device.hpp"
#include "prefs/temp_dir.hpp"

namespace {

// A clip of 1,001 samples that never repeat within it and never read silent.
std::vector<float> ramp() {
  std::vector<float> s(1001);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.05f + 0.9f * static_cast<float>((i * 37) % 1001) / 1001.0f;
  return s;
}

class RampCursor final : public hm::ClipCursor {
public:
  void read(float* out, std::size_t count) override {
    static const std::vector<float> samples = ramp();
    for (std::size_t k = 0; k < count; ++k) {
      out[k] = samples[at_];
      at_ = (at_ + 1) % samples.size();
    }
  }

private:
  std::size_t at_ = 0;
};

class RampStream final : public hm::ClipStream {
public:
  std::size_t frames() const override { return 1001; }
  std::unique_ptr<hm::ClipCursor> open() const override { return std::make_unique<RampCursor>(); }
};

// What the device wrote while `clip` looped for a while: 16-bit stereo frames from the first
// sound on (the channel may start with a block of silence before the stream is hooked on).
std::vector<Sint16> played(const hm::ClipHandle& clip, const std::filesystem::path& file) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  {
    auto device = hm::MixerDevice::open();
    if (!device) return {};
    device->start(1, clip, true, 1.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    device->stop(1);
  }
  unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(file, std::ios::binary);
  std::vector<Sint16> frames;
  Sint16 s = 0;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) {
    if (!frames.empty() || s != 0) frames.push_back(s);
  }
  std::filesystem::remove(file);
  return frames;
}

TEST(MixerStream, AStreamedClipSoundsAsTheSameClipHeldWholeRoundAfterRound) {
  // A folder of its own, so that test runs side by side do not write each other's sound.
  const hm::testing::TempDir folder;
  auto whole = std::make_shared<hm::AudioClip>();
  whole->name = "ramp";
  whole->samples = ramp();
  auto streamed = std::make_shared<hm::AudioClip>();
  streamed->name = "ramp";
  streamed->stream = std::make_shared<RampStream>();

  const std::vector<Sint16> a = played(whole, folder / "hm_mixer_whole.raw");
  if (a.empty()) GTEST_SKIP() << "SDL's disk audio driver is not available";
  const std::vector<Sint16> b = played(streamed, folder / "hm_mixer_streamed.raw");
  // 1,001 samples at 22,050 Hz are 2,002 device frames at 44.1 kHz: several rounds in each.
  const std::size_t compared = std::min(a.size(), b.size());
  ASSERT_GT(compared, 4u * 2002u * 2u);
  std::size_t differ = 0;
  for (std::size_t i = 0; i < compared; ++i) differ += a[i] != b[i];
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(b[0], b[1]) << "both sides of a frame carry the clip";
}

}  // namespace
#endif
