/*
 * Chooses a plain route bot for the active scene by the stored control mode, joystick or swipe;
 * without help-path markers it logs a warning and returns null, which callers must handle.
 */
#include "automation/level_bots.hpp"

#include "automation/help_path_bot.hpp"
#include "automation/swipe_bot.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace automation {

std::unique_ptr<Bot> level_bot(const hm::World& world) {
  auto markers = HelpPathBot::markers_of(world);
  if (markers.empty()) {
    hm::log::warning("the bot found no help path in scene " + world.active_scene_name());
    return nullptr;
  }
  if (game::joystick_mode(world.prefs())) return std::make_unique<HelpPathBot>(std::move(markers));
  return std::make_unique<SwipeBot>(std::move(markers));
}

}  // namespace automation
