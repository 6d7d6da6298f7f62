#pragma once
// The level's share of the ads: the remove-banner-ads popup (rembads_panel.hpp) wired to the
// scene controller, the scene's timeInGame that opens it when due, and room for the banner: while
// the network shows its banner across the top of the screen, the interface's top row (pause, map,
// clock, points, and the save notice under them) moves down by the banner's height, so the
// banner covers none of it.
#include "platform/core/fwd.hpp"

namespace game {
class GUIController;
}

namespace content {

struct LevelGui;

void build_level_ads(hm::World& world, const LevelGui& gui, game::GUIController& controller);

}  // namespace content
