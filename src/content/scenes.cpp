#include "content/scenes.hpp"

#include <string>

#include "content/level/level_scene.hpp"

namespace content {

void register_scenes(hm::SceneRegistry& scenes) {
  // The menu is still to come: an empty scene stands in for it. Its sound player (menu music)
  // comes with the menu scene.
  scenes.add(kMenuIndex, "menu", [](hm::World&) {});
  for (int index = kFirstLevelIndex; index <= kLastLevelIndex; ++index) {
    scenes.add(index, "level" + std::to_string(index - 1),
               [index](hm::World& world) { build_level_from_file(world, index); });
  }
}

}  // namespace content
