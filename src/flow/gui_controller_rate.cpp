// The rate panel. Not built yet: each operation does nothing.
#include "flow/gui_controller.hpp"

namespace game {

void GUIController::Rate_Show_Reminder() {}
void GUIController::Open_Rate() {}
void GUIController::Rate_openLowRate() {}
void GUIController::Rate_openHighRate() {}
void GUIController::Open_Rate_URL() {}
void GUIController::Exit_Rate() {}
void GUIController::Rate_preparePanel() {}

}  // namespace game
