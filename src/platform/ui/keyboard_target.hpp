#pragma once
// Marks a 3D object that the keyboard and gamepad can focus like a button (the menu's level and
// character objects): when it has the focus, Enter (gamepad A) taps it with a real touch at the
// point where the main camera sees it, exactly as a finger would. It is focusable while it is
// live and on screen (platform/ui/screen_targets.hpp), so the object needs a collider.
#include <vector>

#include "platform/core/component.hpp"

namespace hm {

class KeyboardTarget : public Component {
public:
  // Where the focus goes when this target's panel opens (the first level of a chooser).
  bool default_focus = false;

  void on_enable() override;
  void on_disable() override;
};

// The live keyboard targets, in the order they became live.
std::vector<KeyboardTarget*> keyboard_targets(World& world);

}  // namespace hm
