// The menu's settings, credits and shop panels. Not built yet: each operation does nothing.
#include "flow/gui_controller.hpp"

namespace game {

void GUIController::Open_Settings_Menu() {}
void GUIController::Exit_Settings_Menu() {}
void GUIController::Open_Controls_Menu() {}
void GUIController::Exit_Controls_Menu() {}
void GUIController::CheckAudioSettings() {}
void GUIController::Check_Controls_Setup_settingsPanel() {}
void GUIController::Open_Credits() {}
void GUIController::Exit_Credits() {}
void GUIController::Open_YT_Page() {}
void GUIController::Open_Tavoro_Page() {}
void GUIController::Open_FB_Page() {}
void GUIController::Open_Shop_Menu() {}
void GUIController::Exit_Shop_Menu() {}
void GUIController::Shop_Menu_Refresh_Buttons() {}

}  // namespace game
