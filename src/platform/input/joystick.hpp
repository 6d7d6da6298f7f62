#pragma once
// The on-screen joystick control: a widget (with a RectLayout) that registers its name with the
// input model. The window backend drives it from touches, the mouse, the keyboard and gamepads;
// the harness sets its position directly.
#include <string>

#include "platform/core/component.hpp"

namespace hm {

class Joystick : public Component {
public:
  std::string joystick_name = "Movement";
  float dead_zone = 0.1f;  // positions shorter than this report (0, 0)

  void on_enable() override;
  void on_disable() override;
};

}  // namespace hm
