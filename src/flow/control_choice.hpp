#pragma once
// The stored control mode: joystick while "Controls_Joystick" exists, swipe otherwise; at most
// one of the two keys exists.
#include "platform/prefs/preferences.hpp"

namespace game {

bool joystick_mode(const hm::Preferences& prefs);
bool control_mode_chosen(const hm::Preferences& prefs);

// What the player's choice of a mode writes: the mode, the mark that the player chose (so a
// remote default no longer applies), and neither the other mode's key nor a remote default left
// behind.
void choose_joystick_controls(hm::Preferences& prefs);
void choose_swipe_controls(hm::Preferences& prefs);

}  // namespace game
