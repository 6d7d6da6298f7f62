/*
 * Passes each button press to the controller that is current at that moment. The flow buttons go
 * through with_controller to the GUIController, while the ghost panel's buttons test
 * ghostController::Instance themselves. The instance is looked up on every press and nothing is
 * kept between calls, so a press that finds no controller is dropped, not replayed later.
 */
#include "flow/script_hub.hpp"

#include "flow/gui_controller.hpp"
#include "pickups/ghost_controller.hpp"

namespace game {
namespace {

// Calls `op` on the current scene's controller; without one (the scene is being replaced, or
// the content has none) the button does nothing.
template <class Op>
void with_controller(Op op) {
  // `op` runs before this returns and only with a controller present, so the lambdas below take a
  // reference and need no null check.
  if (GUIController* gui = GUIController::Instance->get()) op(*gui);
}

}  // namespace

void ScriptHub::Hub_Rewarded_Show_Rembads_Video() {
  with_controller([](GUIController& gui) { gui.ShowRewardedAd_rembads_Button(); });
}

void ScriptHub::Hub_Panel_Dismiss_Banner_Ads() {
  with_controller([](GUIController& gui) { gui.Exit_RemoveBannerAds_Panel_Dismissed(); });
}

void ScriptHub::Hub_HelpPath_GetMore() {
  with_controller([](GUIController& gui) { gui.ShowRewardedAd_Help_Path_VideoAd(); });
}

void ScriptHub::Hub_HelpPath_ExitPanel() {
  with_controller([](GUIController& gui) { gui.Exit_Show_Path_Panel(); });
}

void ScriptHub::Hub_HelpPath_Button() {
  with_controller([](GUIController& gui) { gui.Open_Help_Path_Panel(); });
}

void ScriptHub::Hub_End_PlayNextLevel() {
  with_controller([](GUIController& gui) { gui.Load_ID_NextLevel(); });
}

// Ends in the same Menu_Button as Hub_Pause_MainMenu, so a change to that method affects both ways
// out to the menu.
void ScriptHub::Hub_End_ExitToMainMenu() {
  with_controller([](GUIController& gui) { gui.Menu_Button(); });
}

void ScriptHub::Hub_Pause_Resume() {
  with_controller([](GUIController& gui) { gui.UnPause_Button(); });
}

void ScriptHub::Hub_Pause_MainMenu() {
  with_controller([](GUIController& gui) { gui.Menu_Button(); });
}

void ScriptHub::Hub_GUI_MapEnable() {
  with_controller([](GUIController& gui) { gui.Map_Enable(); });
}

void ScriptHub::Hub_GUI_MapDisable() {
  with_controller([](GUIController& gui) { gui.Map_Disable(); });
}

void ScriptHub::Hub_GUI_pause() {
  with_controller([](GUIController& gui) { gui.Pause_Button(); });
}

// The ghost panel's buttons; without a ghost controller (the scene is being replaced) nothing.
void ScriptHub::Hub_Ghost_SaveMe20p() {
  if (ghostController* ghosts = ghostController::Instance->get()) ghosts->SaveMe20();
}

void ScriptHub::Hub_Ghost_ShowVideoAd() {
  if (ghostController* ghosts = ghostController::Instance->get()) ghosts->ShowVideoAd();
}

void ScriptHub::Hub_Ghost_restartLevel() {
  if (ghostController* ghosts = ghostController::Instance->get()) ghosts->RestartLevel();
}

}  // namespace game
