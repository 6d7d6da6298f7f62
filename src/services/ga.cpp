/*
 * Turns the active scene's name into a level event on the first frame and sends it through
 * log_event.
 */
#include "services/ga.hpp"

#include "platform/core/world.hpp"
#include "services/analytics_events.hpp"

namespace game {

std::optional<std::string> GA::level_event(std::string_view scene_name) {
  constexpr std::string_view kPrefix = "level";
  // Exactly one character may follow the prefix: "level3" gives "game_level3", while "level12"
  // fails here and "level8" at the digit test.
  if (scene_name.size() != kPrefix.size() + 1 || !scene_name.starts_with(kPrefix)) return std::nullopt;
  const char digit = scene_name.back();
  if (digit < '0' || digit > '7') return std::nullopt;
  return "game_level" + std::string(1, digit);
}

void GA::on_first_frame() {
  currentLevelGA = world().active_scene_name();
  if (auto event = level_event(currentLevelGA)) log_event(world(), *event);
}

}  // namespace game
