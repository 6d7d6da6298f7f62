#pragma once
// The game's scenes by build index: 0 "menu", 1 … 8 "level0" … "level7", the mazes of
// data/levels.
#include "platform/core/scene.hpp"

namespace content {

inline constexpr int kMenuIndex = 0;
inline constexpr int kFirstLevelIndex = 1;
inline constexpr int kLastLevelIndex = 8;

void register_scenes(hm::SceneRegistry& scenes);

}  // namespace content
