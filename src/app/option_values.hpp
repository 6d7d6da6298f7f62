#pragma once
// Reading the values of command-line options. Each reader takes the text as typed and either
// fills in the value or returns what was wrong, in words that end with the text itself:
//   expected a whole number, got "1.5"
// main() puts the option's name in front, so every message names both the option and the value.
#include <filesystem>
#include <string>

#include "platform/render/frame_quality.hpp"

namespace app {

// A whole number written in decimal digits (with an optional sign), from `min` to `max`.
std::string read_whole_number(const std::string& text, long min, long max, long& out);
// A finite number of seconds above 0 (decimals and exponents allowed: "2.5", "1e3").
std::string read_seconds(const std::string& text, double& out);
// WIDTHxHEIGHT with each side a whole number from kMinWindowSide to kMaxWindowSide.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 16384;
std::string read_window_size(const std::string& text, int& width, int& height);
// off, fxaa, msaa (4 samples) or msaa2, msaa4, msaa8; auto for what suits the driver.
std::string read_antialiasing(const std::string& text, hm::AntiAliasing& mode, int& samples);
// A fraction from kMinRenderScale to kMaxRenderScale ("0.75"; "75%" too).
std::string read_render_scale(const std::string& text, float& out);
// KEY=VALUE of --set: a key before the first '=' (the value may be empty). Whether the key is
// known and the value fits it is checked with the settings files (platform/core/settings.hpp).
std::string read_setting_override(const std::string& text);
// Any path but an empty one; `what` is "a file" or "a folder".
std::string read_path(const std::string& text, const char* what, std::filesystem::path& out);

}  // namespace app
