#include "platform/input/joystick.hpp"

#include "platform/input/input.hpp"

namespace hm {

void Joystick::on_enable() { input(world()).register_joystick(joystick_name); }

// A hidden joystick is released: the controller must not keep running on a stale position.
void Joystick::on_disable() { input(world()).set_joystick(joystick_name, {0, 0}); }

}  // namespace hm
