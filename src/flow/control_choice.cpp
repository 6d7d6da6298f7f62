/*
 * Keeps the control mode as the presence of a preference key: the readers test only has_key, and
 * each choose function sets its own key and deletes the other, so switching back and forth leaves
 * one mode stored.
 */
#include "flow/control_choice.hpp"

namespace game {

bool joystick_mode(const hm::Preferences& prefs) { return prefs.has_key("Controls_Joystick"); }

bool control_mode_chosen(const hm::Preferences& prefs) {
  return prefs.has_key("Controls_Joystick") || prefs.has_key("Controls_Swipe");
}

void choose_joystick_controls(hm::Preferences& prefs) {
  prefs.set_string("Controls_Joystick", "cojo");
  prefs.delete_key("Controls_Swipe");
  prefs.set_string("Controls_ignoreRconf", "no_rconf");
  prefs.delete_key("RCONF_SET_JOYSTICK_DEFAULT");
}

void choose_swipe_controls(hm::Preferences& prefs) {
  prefs.set_string("Controls_ignoreRconf", "no_rconf");
  prefs.set_string("Controls_Swipe", "cosw");
  prefs.delete_key("Controls_Joystick");
  prefs.delete_key("RCONF_SET_JOYSTICK_DEFAULT");
}

}  // namespace game
