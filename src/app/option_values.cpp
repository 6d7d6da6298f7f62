#include "app/option_values.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace app {
namespace {

std::string got(const std::string& text) { return ", got \"" + text + "\""; }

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
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (!all_digits(digits)) return false;
  const std::string signed_digits = (negative ? "-" : "") + std::string(digits);
  const auto [end, error] = std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
  in_range = error == std::errc() && end == signed_digits.data() + signed_digits.size();
  return true;
}

}  // namespace

std::string read_whole_number(const std::string& text, long min, long max, long& out) {
  long value = 0;
  bool in_range = false;
  if (!decimal(text, value, in_range)) return "expected a whole number" + got(text);
  if (!in_range || value < min || value > max) {
    return "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + got(text);
  }
  out = value;
  return {};
}

std::string read_seconds(const std::string& text, double& out) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0) {
    return "expected a positive number of seconds" + got(text);
  }
  out = value;
  return {};
}

std::string read_window_size(const std::string& text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  const std::string w = text.substr(0, x);
  const std::string h = x == std::string::npos ? std::string() : text.substr(x + 1);
  if (x == std::string::npos || !all_digits(w) || !all_digits(h)) {
    return "expected WIDTHxHEIGHT, like 1280x720" + got(text);
  }
  long sides[2] = {0, 0};
  bool in_range[2] = {false, false};
  decimal(w, sides[0], in_range[0]);
  decimal(h, sides[1], in_range[1]);
  for (int i = 0; i < 2; ++i) {
    if (!in_range[i] || sides[i] < kMinWindowSide || sides[i] > kMaxWindowSide) {
      return "expected a width and a height from " + std::to_string(kMinWindowSide) + " to " +
             std::to_string(kMaxWindowSide) + ", like 1280x720" + got(text);
    }
  }
  width = static_cast<int>(sides[0]);
  height = static_cast<int>(sides[1]);
  return {};
}

std::string read_path(const std::string& text, const char* what, std::filesystem::path& out) {
  if (text.empty()) return std::string("expected ") + what + got(text);
  out = text;
  return {};
}

}  // namespace app
