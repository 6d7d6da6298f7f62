#pragma once
// The component the scene's buttons call: each operation forwards to the current scene's
// controller and does nothing else, so a button never holds a reference into a scene that has
// been replaced. The ghost panel's operations go to the scene's ghostController.
#include "platform/core/component.hpp"

namespace game {

class ScriptHub : public hm::Component {
public:
  void Hub_Rewarded_Show_Rembads_Video();
  void Hub_Panel_Dismiss_Banner_Ads();
  void Hub_HelpPath_GetMore();
  void Hub_HelpPath_ExitPanel();
  void Hub_HelpPath_Button();
  void Hub_End_PlayNextLevel();
  void Hub_End_ExitToMainMenu();
  void Hub_Pause_Resume();
  void Hub_Pause_MainMenu();
  void Hub_GUI_MapEnable();
  void Hub_GUI_MapDisable();
  void Hub_GUI_pause();
  void Hub_Ghost_SaveMe20p();
  void Hub_Ghost_ShowVideoAd();
  void Hub_Ghost_restartLevel();
};

}  // namespace game
