/*
 * Presses the button on the same object when the named shortcut comes in; without one, nothing
 * happens.
 */
#include "platform/ui/button_shortcut.hpp"

#include "platform/core/object.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {

void ButtonShortcut::on_frame() {
  if (!input(world()).was_pressed(shortcut)) return;
  if (Button* button = object().get<Button>()) button->press();
}

}  // namespace hm
