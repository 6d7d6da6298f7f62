#pragma once
// The menu's share of the ads (menu_ads.cpp).
#include "platform/core/fwd.hpp"

namespace content::menu {

// The start-up gate GDPRboot with its five sleeping objects: the remote configuration and the
// ad network's initialiser and three handlers; beside it the launch counter (one per run: the
// copies of later scenes destroy themselves).
void build_start_up_gate(hm::World& world);

// The gate, the menu's timeInGame, and the integration check when the setting
// "ads.integration_check" asks for it.
void build_menu_ads(hm::World& world);

}  // namespace content::menu
