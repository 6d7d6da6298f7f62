#pragma once
// The game's scenes by build index: 0 "menu", 1 … 8 "level0" … "level7".
#include "platform/core/scene.hpp"

namespace content {

inline constexpr int kMenuIndex = 0;
inline constexpr int kFirstLevelIndex = 1;
inline constexpr int kLastLevelIndex = 8;

struct SceneOptions {
  bool demo_runner = false;  // levels walk their player by themselves
};

void register_scenes(hm::SceneRegistry& scenes, const SceneOptions& options);

}  // namespace content
