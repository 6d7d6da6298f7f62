/*
 * Chooses a bot by scene: the menu index gets the menu bot, a scene with help path markers the
 * level bot, any other scene none.
 */
#include "automation/scene_bot.hpp"

#include "automation/ad_closer.hpp"
#include "automation/help_path_bot.hpp"
#include "automation/level_bot.hpp"
#include "automation/menu_bot.hpp"
#include "content/scenes.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace automation {

namespace {

std::unique_ptr<Bot> plain_scene_bot(const hm::World& world, RunMemory* memory) {
  if (world.active_scene_index() == content::kMenuIndex) return std::make_unique<MenuBot>(content::kFirstLevelIndex);
  if (HelpPathBot::markers_of(world).empty()) {
    hm::log::warning("the bot found no help path in scene " + world.active_scene_name());
    return nullptr;
  }
  return level_bot(world, memory);
}

}  // namespace

std::unique_ptr<Bot> scene_bot(const hm::World& world, RunMemory* memory) {
  // The wrapper is made in every case, so the result is never null; without a fitting bot AdCloser
  // is handed a null one.
  return std::make_unique<AdCloser>(plain_scene_bot(world, memory));
}

}  // namespace automation
