#pragma once
// Numbers the remote configuration leaves in the preference store as decimal text ("60"), read
// back by the parts that use them. A key that is missing gives the reader's own default; a
// value that is not a whole decimal number (or does not fit) gives the default too, with a
// warning naming the key and the text, so a damaged value never turns into zero.
#include <cstdint>
#include <string_view>

namespace hm {
class Preferences;
}

namespace game {

// The whole text a decimal integer that fits 32 bits (digits, an optional minus before them), or
// a value stored as a number by hand (`prefs set KEY int N`). `who` starts the warning
// ("help path").
int remote_number(const hm::Preferences& prefs, std::string_view key, int fallback, std::string_view who);

// A remote number read as a 64-bit integer, and the low 32 bits of it that the game counts with
// (the text 4294967299 counts as 3).
struct RemoteInt64 {
  std::int64_t wide = 0;
  std::int32_t low = 0;
};
RemoteInt64 remote_int64(const hm::Preferences& prefs, std::string_view key, std::int64_t fallback, std::string_view who);

// Writes a remote number as the readers above read it back: the decimal text of the 64-bit value
// ("60", "-3"). The remote configuration's copies use it, so no key ever holds a text that does
// not parse.
void store_remote_number(hm::Preferences& prefs, std::string_view key, std::int64_t value);

// The low 32 bits of a 64-bit number, as a two's-complement integer.
std::int32_t low_32_bits(std::int64_t value);

}  // namespace game
