// The themes' ambience loops: quiet, audible all through, joined without a click, one per theme
// that has one, and playing in its level under the music.
#include "content/procedural/ambience.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/maze/level_targets.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "platform/audio/audio.hpp"
#include "window/world_fixture.hpp"

namespace {

namespace maze = content::maze;
using content::Ambience;

float rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

class AmbienceLoop : public ::testing::TestWithParam<Ambience> {};

TEST_P(AmbienceLoop, IsAQuietSeamlessLoopWithSoundThroughout) {
  const hm::AudioClip clip = content::procedural::make_ambience(GetParam());
  EXPECT_EQ(clip.name, content::ambience_clip_name(GetParam()));
  EXPECT_NEAR(clip.length(), content::procedural::kAmbienceSeconds, 0.01f);
  const std::vector<float>& s = clip.samples;
  ASSERT_GT(s.size(), 1000u);
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  EXPECT_LE(peak, 0.5f + 1e-5f) << "louder than a background";
  const std::size_t n = s.size();
  for (std::size_t part = 0; part < 6; ++part) {
    EXPECT_GT(rms(s, n * part / 6, n * (part + 1) / 6), 0.01f) << "silent in part " << part;
  }
  // The join: the step from the last sample to the first is no bigger than the steps inside.
  float biggest_step = 0;
  for (std::size_t i = 1; i < n; ++i) biggest_step = std::max(biggest_step, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), biggest_step) << "the loop clicks where it joins";
}

INSTANTIATE_TEST_SUITE_P(EveryLoop, AmbienceLoop,
                         ::testing::Values(Ambience::Rain, Ambience::Wind, Ambience::Lava, Ambience::Crickets, Ambience::Shimmer),
                         [](const auto& param_info) { return std::string(content::ambience_clip_name(param_info.param)); });

// The loops sound different from one another.
TEST(AmbienceLoops, EachHasASoundOfItsOwn) {
  const Ambience all[] = {Ambience::Rain, Ambience::Wind, Ambience::Lava, Ambience::Crickets, Ambience::Shimmer};
  for (std::size_t i = 0; i < std::size(all); ++i)
    for (std::size_t j = i + 1; j < std::size(all); ++j)
      EXPECT_NE(content::procedural::make_ambience(all[i]).samples, content::procedural::make_ambience(all[j]).samples);
}

class LevelAmbience : public hm::testing::WorldTest {};

// Each level plays its theme's loop, looping, quieter than full; the levels without one play
// none.
TEST_F(LevelAmbience, EveryLevelPlaysItsThemesLoopUnderTheMusic) {
  content::register_procedural_assets(world);
  content::register_scenes(world.scenes());
  for (int level = content::kFirstLevelIndex; level <= content::kLastLevelIndex; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_TRUE(world.load_scene_now(level));
    world.settle();
    const auto ambience = content::theme_ambience(maze::level_targets(level).theme);
    hm::Object* o = world.find("Ambience");
    if (!ambience) {
      EXPECT_EQ(o, nullptr);
      continue;
    }
    ASSERT_NE(o, nullptr);
    const auto* source = o->get<hm::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->is_playing());
    EXPECT_TRUE(source->loop);
    EXPECT_LT(source->volume, 0.5f);
    EXPECT_TRUE(hm::audio(world).is_playing(content::ambience_clip_name(*ambience)));
  }
}

}  // namespace
