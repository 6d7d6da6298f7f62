#include "automation/scene_bot.hpp"

#include "automation/help_path_bot.hpp"
#include "automation/menu_bot.hpp"
#include "automation/swipe_bot.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace automation {

std::unique_ptr<Bot> scene_bot(const hm::World& world) {
  if (world.active_scene_index() == content::kMenuIndex) return std::make_unique<MenuBot>(content::kFirstLevelIndex);
  auto markers = HelpPathBot::markers_of(world);
  if (markers.empty()) {
    hm::log::warning("the bot found no help path in scene " + world.active_scene_name());
    return nullptr;
  }
  if (game::joystick_mode(world.prefs())) return std::make_unique<HelpPathBot>(std::move(markers));
  return std::make_unique<SwipeBot>(std::move(markers));
}

}  // namespace automation
