#include "content/scenes.hpp"

#include <string>

#include "content/minimal_level.hpp"
#include "content/minimal_level_visuals.hpp"

namespace content {

void register_scenes(hm::SceneRegistry& scenes, const SceneOptions& options) {
  scenes.add(kMenuIndex, "menu", [](hm::World&) {});
  // Until the mazes exist every level is the minimal lane.
  for (int index = kFirstLevelIndex; index <= kLastLevelIndex; ++index) {
    scenes.add(index, "level" + std::to_string(index - 1), [options](hm::World& world) {
      build_minimal_level(world, {.auto_run = options.demo_runner});
      add_minimal_level_visuals(world);
    });
  }
}

}  // namespace content
