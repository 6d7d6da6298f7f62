#pragma once
// Quiet background loops that go with a theme, under the music: rain, wind, the crackle of lava,
// crickets at night, the shimmer of crystals. Each loops without a seam.
#include <optional>

#include "content/maze/maze_file.hpp"
#include "platform/audio/audio.hpp"

namespace content {

namespace asset {
inline constexpr const char* kAmbienceRain = "ambience_rain";
inline constexpr const char* kAmbienceWind = "ambience_wind";
inline constexpr const char* kAmbienceLava = "ambience_lava";
inline constexpr const char* kAmbienceCrickets = "ambience_crickets";
inline constexpr const char* kAmbienceShimmer = "ambience_shimmer";
}  // namespace asset

enum class Ambience { Rain, Wind, Lava, Crickets, Shimmer };

// The loop a theme plays under its music, if any (the hedge garden and the stone circle have none).
std::optional<Ambience> theme_ambience(maze::Theme theme);
const char* ambience_clip_name(Ambience ambience);

namespace procedural {
inline constexpr float kAmbienceSeconds = 6.0f;
hm::AudioClip make_ambience(Ambience ambience);
}  // namespace procedural

// Registers every ambience loop as a generator, made the first time a level asks for it.
void register_ambience(hm::ClipLibrary& lib);

// Puts the theme's ambience loop, if it has one, on an object of the scene, playing.
void build_level_ambience(hm::World& world, maze::Theme theme);

}  // namespace content
