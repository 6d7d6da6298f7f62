/*
 * Acts once, on the panel's first frame; both preferences count by their mere presence, whatever
 * value they hold, and a controller with no instance is skipped.
 */
#include "ads/turn_off_banner_end_level.hpp"

#include "control/ultimate_controller.hpp"
#include "flow/gui_controller.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {

void turnOffBannerEndLevel::on_first_frame() {
  if (!prefs().has_key("Unlocked_BannerAds")) {
    if (GUIController* gui = GUIController::Instance->get()) gui->Hide_Banner();
  }
  if (prefs().has_key("Controls_Joystick")) {
    if (UltimateController* joystick = UltimateController::Instance->get()) joystick->StopMoveBecausePopup();
  }
}

}  // namespace game
