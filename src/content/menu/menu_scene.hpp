#pragma once
// The menu scene (build index 0): a small lit garden with the start view, the level chooser
// and the character chooser in 3D, and the interface panels over them, wired to the scene
// controller and the menu's touch handler. Prices and other menu numbers come from
// data/menu.json.
#include "content/menu/menu_config.hpp"
#include "platform/core/fwd.hpp"

namespace content {

void build_menu(hm::World& world, const MenuConfig& config);
// Reads data/menu.json (a bad file is logged and the defaults are used) and builds the menu.
void build_menu_from_file(hm::World& world);

}  // namespace content
