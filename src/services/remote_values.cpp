/*
 * Reads and writes whole numbers kept as text in the preference store. Both readers go through
 * read_number, which takes a stored integer as it is and parses text with whole_text; whatever
 * fails is logged and replaced by the fallback. The 64-bit reader then also cuts the result to its
 * low 32 bits.
 */
#include "services/remote_values.hpp"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include "platform/core/log.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {
namespace {

// The whole text as an integer of type T; none for "", "abc", "2x", "2.5", " 2" or a number too
// large for T.
template <class T>
std::optional<T> whole_text(const std::string& text) {
  T value = 0;
  if (text.empty()) return std::nullopt;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  // from_chars stops at the first character it can't use and still reports success, so "2x" gives
  // 2 with `end` at the x; only the comparison with `last` rejects it.
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

template <class T>
T read_number(const hm::Preferences& prefs, std::string_view key, T fallback, std::string_view who) {
  const std::optional<hm::PrefValue> stored = prefs.value(key);
  if (!stored) return fallback;
  // Stored as a number (by hand, with `prefs set KEY int N`): that is the number meant.
  if (const auto* number = std::get_if<std::int32_t>(&*stored)) return *number;
  const std::string* text = std::get_if<std::string>(&*stored);
  if (text) {
    if (const auto value = whole_text<T>(*text)) return *value;
  }
  // With integer and text ruled out, std::get expects a float and throws on any other alternative.
  const std::string shown = text ? "\"" + *text + "\"" : std::to_string(std::get<float>(*stored));
  hm::log::warning(std::string(who) + ": remote value " + std::string(key) + " = " + shown +
                   " is not a whole number; using " + std::to_string(fallback));
  return fallback;
}

}  // namespace

int remote_number(const hm::Preferences& prefs, std::string_view key, int fallback, std::string_view who) {
  return read_number<std::int32_t>(prefs, key, fallback, who);
}

void store_remote_number(hm::Preferences& prefs, std::string_view key, std::int64_t value) {
  prefs.set_string(key, std::to_string(value));
}

std::int32_t low_32_bits(std::int64_t value) {
  // Masking keeps the bit pattern, so 4294967295 becomes -1 and 2147483648 becomes -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu));
}

RemoteInt64 remote_int64(const hm::Preferences& prefs, std::string_view key, std::int64_t fallback, std::string_view who) {
  const std::int64_t wide = read_number<std::int64_t>(prefs, key, fallback, who);
  return {wide, low_32_bits(wide)};
}

}  // namespace game
