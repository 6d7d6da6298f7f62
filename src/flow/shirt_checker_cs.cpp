/*
 * Runs the menu touch handler's Shirt_Checker on the first frame, or does nothing when the
 * reference is empty.
 */
#include "flow/shirt_checker_cs.hpp"

#include "flow/menu_touches_cs.hpp"

namespace game {

void shirtCheckerCS::on_first_frame() {
  if (menuTouchesCS* touches = _menutouches.get()) touches->Shirt_Checker();
}

}  // namespace game
