#pragma once
// Marks a 3D object that the keyboard and gamepad can focus like a button (the menu's level and
// character objects): when it has the focus, Enter (gamepad A) taps it with a real touch at the
// point where the main camera sees it, exactly as a finger would.
#include "platform/core/component.hpp"

namespace hm {

class KeyboardTarget : public Component {};

}  // namespace hm
