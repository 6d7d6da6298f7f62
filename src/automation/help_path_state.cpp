/*
 * Combines the stored credit count, read from the preferences, with the live state of the
 * GUIController instance; without an instance the two flags are false and the button is null,
 * while the credits are still reported.
 */
#include "automation/help_path_state.hpp"

#include "flow/gui_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"

namespace automation {

nlohmann::ordered_json help_path_state(hm::World& world) {
  nlohmann::ordered_json state;
  state["credits"] = world.prefs().get_int("ShowHelpCap", 0);
  const game::GUIController* gui = game::GUIController::Instance->get();
  state["showing"] = gui && gui->hp_isNowEnabled;
  const hm::Object* path = gui ? gui->HelpPath.get() : nullptr;
  state["visible"] = path && path->active_in_hierarchy();
  const hm::Object* button = gui ? gui->HelpPathButton.get() : nullptr;
  if (button && button->active_in_hierarchy()) {
    const hm::Text* left = gui->HelpPathLeft_text.get();
    const hm::Text* more = gui->HelpPath_GetMore_text.get();
    // A visible button always yields a string: the count text if it is not empty, else the
    // get-more text, else an empty string.
    state["button"] = left && !left->text.empty() ? left->text : more ? more->text : std::string();
  } else {
    state["button"] = nullptr;
  }
  return state;
}

}  // namespace automation
