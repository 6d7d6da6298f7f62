// Not built yet: the menu has none of this.
#include "content/menu/menu_build.hpp"

namespace content::menu {

void build_rate_panel(hm::World&, game::GUIController&) {}

}  // namespace content::menu
