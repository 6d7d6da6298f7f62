// The menu's game-services buttons: hidden where the remote configuration says the game has no
// game services ("RCONF_NO_GPGS"). The menu content calls it on its first frame.
#include "flow/gui_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {

void GUIController::Set_No_GPGS() {
  if (!prefs().has_key("RCONF_NO_GPGS") || world().active_scene_index() != 0) return;
  if (!button_achv || !button_lead) return;
  button_achv->set_active(false);
  button_lead->set_active(false);
}

}  // namespace game
