/*
 * Reads the text of command-line values into typed options. Each reader returns an empty text on
 * success and otherwise a complaint that quotes the input, to which the command line adds the
 * flag's name. Outputs are written only after every check has passed, so a refused value leaves
 * the earlier one in place.
 */
#include "app/option_values.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace app {
namespace {

std::string got(const std::string& text) { return ", got \"" + text + "\""; }

// Empty text is refused, so a lone sign or a missing side of a window size is not a number.
bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Decimal digits with an optional sign; false when the text is not of that form. `in_range`
// tells whether the number fits a long.
bool decimal(const std::string& text, long& value, bool& in_range) {
  // `from_chars` takes a minus but no plus, so the sign is removed, the digits are checked and
  // only a minus is put back: "+42" is read as "42", "-7" as "-7".
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (!all_digits(digits)) return false;
  const std::string signed_digits = (negative ? "-" : "") + std::string(digits);
  const auto [end, error] = std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
  // Too many digits still count as a number: the function returns true with `in_range` false, and
  // `value` keeps what it held.
  in_range = error == std::errc() && end == signed_digits.data() + signed_digits.size();
  return true;
}

}  // namespace

std::string read_whole_number(const std::string& text, long min, long max, long& out) {
  long value = 0;
  bool in_range = false;
  if (!decimal(text, value, in_range)) return "expected a whole number" + got(text);
  // `in_range` is tested first because `value` means nothing without it. With limits 1 and 8, "9"
  // fits a long but is refused here with the limits named, while "1.5" already failed above.
  if (!in_range || value < min || value > max) {
    return "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + got(text);
  }
  out = value;
  return {};
}

std::string read_seconds(const std::string& text, double& out) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "2s" is refused. `from_chars` also reads "inf" and "nan",
  // hence the finite test. Zero is refused because it stands for no limit in the options.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0) {
    return "expected a positive number of seconds" + got(text);
  }
  out = value;
  return {};
}

std::string read_window_size(const std::string& text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  const std::string w = text.substr(0, x);
  // Without an x the position is npos, and adding 1 would wrap to 0 and take the whole text as the
  // height.
  const std::string h = x == std::string::npos ? std::string() : text.substr(x + 1);
  if (x == std::string::npos || !all_digits(w) || !all_digits(h)) {
    return "expected WIDTHxHEIGHT, like 1280x720" + got(text);
  }
  long sides[2] = {0, 0};
  bool in_range[2] = {false, false};
  // The return values can be ignored: `all_digits` has already settled the form, and only the
  // range is still open.
  decimal(w, sides[0], in_range[0]);
  decimal(h, sides[1], in_range[1]);
  for (int i = 0; i < 2; ++i) {
    if (!in_range[i] || sides[i] < kMinWindowSide || sides[i] > kMaxWindowSide) {
      return "expected a width and a height from " + std::to_string(kMinWindowSide) + " to " +
             std::to_string(kMaxWindowSide) + ", like 1280x720" + got(text);
    }
  }
  // Stored only when both sides have passed, so a bad height does not leave a new width behind.
  width = static_cast<int>(sides[0]);
  height = static_cast<int>(sides[1]);
  return {};
}

std::string read_antialiasing(const std::string& text, hm::AntiAliasing& mode, int& samples) {
  struct Choice {
    const char* name;
    hm::AntiAliasing mode;
    int samples;
  };
  // Names match exactly, in lower case. Modes other than multisampling carry 4 too, the same count
  // as the default in AppOptions.
  static constexpr Choice kChoices[] = {{"auto", hm::AntiAliasing::Auto, 4}, {"off", hm::AntiAliasing::Off, 4},
                                        {"fxaa", hm::AntiAliasing::Fxaa, 4},  {"msaa", hm::AntiAliasing::Msaa, 4},
                                        {"msaa2", hm::AntiAliasing::Msaa, 2}, {"msaa4", hm::AntiAliasing::Msaa, 4},
                                        {"msaa8", hm::AntiAliasing::Msaa, 8}};
  for (const Choice& c : kChoices) {
    if (text == c.name) {
      mode = c.mode;
      samples = c.samples;
      return {};
    }
  }
  return "expected auto, off, fxaa, msaa, msaa2, msaa4 or msaa8" + got(text);
}

std::string read_render_scale(const std::string& text, float& out) {
  // "75%" is read as 75 and divided to 0.75; a bare "75" stays 75 and has to pass the same limits.
  const bool percent = !text.empty() && text.back() == '%';
  const std::string number = percent ? text.substr(0, text.size() - 1) : text;
  double value = 0;
  // The fixed format takes no exponent: "5e-1" stops at the "e" and is refused as not fully read.
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
  if (percent) value /= 100;
  if (number.empty() || error != std::errc() || end != number.data() + number.size() || !std::isfinite(value) ||
      value < hm::kMinRenderScale - 1e-6 || value > hm::kMaxRenderScale + 1e-6) {
    char range[64];
    std::snprintf(range, sizeof range, "expected a fraction from %g to %g (or %g%% to %g%%)", static_cast<double>(hm::kMinRenderScale),
                  static_cast<double>(hm::kMaxRenderScale), static_cast<double>(hm::kMinRenderScale * 100),
                  static_cast<double>(hm::kMaxRenderScale * 100));
    return range + got(text);
  }
  out = static_cast<float>(value);
  return {};
}

std::string read_setting_override(const std::string& text) {
  const auto equals = text.find('=');
  // The first equals sign ends the key, which may not be empty. The value may be, and may contain
  // further equals signs.
  if (equals == std::string::npos || equals == 0) return "expected KEY=VALUE, like ads.fill.rewarded=0" + got(text);
  return {};
}

// Refuses only empty text; whether the path exists is left to the caller.
std::string read_path(const std::string& text, const char* what, std::filesystem::path& out) {
  if (text.empty()) return std::string("expected ") + what + got(text);
  out = text;
  return {};
}

}  // namespace app
