// Not built yet: the menu has none of this.
#include "content/menu/menu_build.hpp"

namespace content::menu {

void build_game_services(hm::World&, game::GUIController&) {}

}  // namespace content::menu
