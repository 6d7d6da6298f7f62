// The menu's game-services buttons. Not built yet: the operation does nothing.
#include "flow/gui_controller.hpp"

namespace game {

void GUIController::Set_No_GPGS() {}

}  // namespace game
