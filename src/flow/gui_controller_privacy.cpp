// Consent and the privacy panel. Not built yet: each operation does nothing.
#include "flow/gui_controller.hpp"

namespace game {

void GUIController::Open_GDPR_Panel() {}
void GUIController::Accept_GDPR() {}
void GUIController::Firebase_Check_Region() {}
void GUIController::Open_PP_Panel() {}
void GUIController::Exit_PP_Panel() {}
void GUIController::PP_Ads_Disable() {}
void GUIController::PP_Ads_Enable() {}
void GUIController::PP_Anal_Disable() {}
void GUIController::PP_Anal_Enable() {}
void GUIController::PP_GDPR() {}
void GUIController::Open_PP_tavoro() {}
void GUIController::PP_GDPR_ADS() {}
void GUIController::PP_GDPR_ADS_ANALYTICS() {}

}  // namespace game
