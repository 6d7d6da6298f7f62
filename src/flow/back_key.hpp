#pragma once
// Esc and the gamepad's Start (the "pause" press the platform makes of them), beside the scene
// controller of the menu and of every level. What the press does depends on what is open:
//  - in a level: pause while playing, resume while paused; with the map open it closes the map;
//    with the end panel open, or while the level is being left, nothing;
//  - in the menu: back one panel — the character chooser, the level chooser, the settings, the
//    shop and the rate panel (closed without a rating) go back to the start panel, the credits
//    to the settings, the control choice to the level chooser; on the start panel, or while a
//    level loads, nothing.
// Content that adds this must not also give a button the "pause" shortcut, or one press would
// act twice.
#include "platform/core/component.hpp"

namespace game {

class GUIController;

class BackKey : public hm::Component {
public:
  void on_frame() override;

private:
  void back_in_level(GUIController& gui);
  void back_in_menu(GUIController& gui);
};

}  // namespace game
