#include "flow/back_key.hpp"

#include "flow/gui_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "progress/end_level.hpp"

namespace game {
namespace {

bool is_open(const hm::Ref<hm::Object>& panel) {
  const hm::Object* o = panel.get();
  return o && o->active_in_hierarchy();
}

bool end_panel_open() {
  const EndLevel* end = EndLevel::Instance->get();
  return end && (end->stopUpdate || is_open(end->endlevelGUI));
}

}  // namespace

void BackKey::on_frame() {
  if (!hm::input(world()).was_pressed("pause")) return;
  GUIController* gui = GUIController::Instance->get();
  // A load under way leaves this scene whatever is open; nothing is left to go back to.
  if (!gui || gui->loadOnce || world().loading() || is_open(gui->LoadingScreen)) return;
  if (world().active_scene_index() == 0) {
    back_in_menu(*gui);
  } else {
    back_in_level(*gui);
  }
}

void BackKey::back_in_level(GUIController& gui) {
  if (end_panel_open()) return;
  if (is_open(gui.CameraMap) || is_open(gui.ButtonMap_Off)) {
    gui.Map_Disable();
  } else if (is_open(gui.Panel_Pause)) {
    gui.UnPause_Button();
  } else {
    gui.Pause_Button();
  }
}

void BackKey::back_in_menu(GUIController& gui) {
  // The reward panels lie over everything else: they close first, as their own close buttons
  // close them.
  if (is_open(gui.testOfferPanel)) {
    gui.Exit_OneTime_Offer_Panel();
  } else if (is_open(gui.Panel_needmoregems)) {
    gui.NeedGems_button_OK();
  } else if (is_open(gui.Panel_Congrats)) {
    gui.Congrats_Exit_Panel();
  } else if (is_open(gui.Panel_Rate)) {
    gui.Exit_Rate();
  } else if (is_open(gui.Panel_Credits)) {
    gui.Exit_Credits();  // back to the settings
  } else if (is_open(gui.Panel_Settings)) {
    gui.Exit_Settings_Menu();
  } else if (is_open(gui.Panel_Shop)) {
    gui.Exit_Shop_Menu();
  } else if (is_open(gui.Panel_Controls)) {
    // Back to the chooser the level tap came from, so the player can pick again.
    gui.Exit_Controls();
    gui.Open_ChooseLevel1();
  } else if (is_open(gui.Panel_Characters)) {
    gui.Exit_Characters();
  } else if (is_open(gui.Panel_ChooseLevel)) {
    gui.Exit_chooselevels();
  }
}

}  // namespace game
