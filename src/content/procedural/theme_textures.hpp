#pragma once
// The surfaces of the cold, the night-time and the crystal mazes, and the lava cave's cracked
// rock: made on first use like every procedural texture.
#include "platform/render/texture.hpp"

namespace content {

namespace asset {
inline constexpr const char* kIce = "ice";                  // blue ice blocks with pale seams
inline constexpr const char* kSnow = "snow";                // bright, softly drifted snow
inline constexpr const char* kCrystal = "crystal";          // violet facets with bright edges
inline constexpr const char* kCrackedRock = "cracked_rock"; // dark basalt split by glowing cracks
inline constexpr const char* kCobbles = "cobbles";          // rounded cobbles in dark joints
}  // namespace asset

void register_theme_textures(hm::TextureLibrary& lib);

namespace procedural {
// Rock (or ice) with thin bright cracks where a second noise field crosses its middle value;
// `cracks` is that field's number of blobs across (more blobs, more and shorter cracks).
hm::Texture cracked_rock(int size, hm::Color rock_low, hm::Color rock_high, hm::Color glow, std::uint32_t seed, float cracks);
// Angular facets (nearest of a few seed points) shaded from `low` to `high`, edges in `edge`.
hm::Texture facets(int size, int cells, hm::Color low, hm::Color high, hm::Color edge, std::uint32_t seed);
}  // namespace procedural

}  // namespace content
