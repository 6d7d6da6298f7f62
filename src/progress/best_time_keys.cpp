#include "progress/best_time_keys.hpp"

namespace game {

std::string best_time_key(int slot, int n) {
  return std::to_string(slot) + "HScoreLevel" + std::to_string(n);
}

std::string best_time_text_key(int slot, int n) {
  return std::to_string(slot) + "HScoreStringLevel" + std::to_string(n);
}

std::string best_time_millis_key(int slot, int n) { return best_time_key(slot, n) + "GP"; }

std::optional<int> level_number_of(std::string_view name) {
  constexpr std::string_view prefix = "level";
  if (name.size() != prefix.size() + 1 || !name.starts_with(prefix)) return std::nullopt;
  const char digit = name.back();
  if (digit < '0' || digit >= '0' + kLevelCount) return std::nullopt;
  return digit - '0';
}

}  // namespace game
