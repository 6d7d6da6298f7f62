/*
 * Fills the given registry with one builder callback per build index, menu and levels alike.
 */
#include "content/scenes.hpp"

#include <string>

#include "content/level/level_scene.hpp"
#include "content/menu/menu_scene.hpp"

namespace content {

void register_scenes(hm::SceneRegistry& scenes) {
  scenes.add(kMenuIndex, "menu", [](hm::World& world) { build_menu_from_file(world); });
  for (int index = kFirstLevelIndex; index <= kLastLevelIndex; ++index) {
    // The lambda copies index, since a reference would dangle after the loop ends.
    scenes.add(index, "level" + std::to_string(index - 1),
               [index](hm::World& world) { build_level_from_file(world, index); });
  }
}

}  // namespace content
