// The reward panels of the menu and a level: congratulations, the points burst, the
// need-more-points panel and the one-time offer.
#include "flow/gui_controller.hpp"

#include "platform/animation/animator.hpp"
#include "platform/core/object.hpp"
#include "services/analytics_events.hpp"

namespace game {

void GUIController::Congrats_Show_Panel() {}
void GUIController::Congrats_Check_Scores() {}
void GUIController::Congrats_Open_Panel() {}
void GUIController::Congrats_Exit_Panel() {}
void GUIController::Congrats_updateScore() {}
void GUIController::Congrats_Claim_Reward() {}
hm::Sequence GUIController::Congrats_Hedra_effects() { co_return; }
void GUIController::Show_Hedra_Fireworks() {}
hm::Sequence GUIController::Disable_Hedra_ingame_effects(float) { co_return; }
void GUIController::Stop_Hedra_Fireworks() {
  if (!hedra_ingame_image || !hedra_ingame_effects) return;
  if (auto* animation = hedra_ingame_image->get<hm::Animator>()) animation->set_enabled(false);
  hm::set_active(hedra_ingame_effects, false);
}
void GUIController::Open_NeedGems() {
  hm::set_active(Panel_needmoregems, true);
  hm::set_active(Button_needmoregems_RV, rewarded_video_available());
  log_event(world(), "panel_needMoreGems");
}
void GUIController::NeedGems_button_OK() { hm::set_active(Panel_needmoregems, false); }
bool GUIController::Check_for_All_Unlocked() { return true; }
void GUIController::Check_Test_Offer() { Open_ChooseLevel1(); }
void GUIController::Generate_Offer() {}
std::string GUIController::GetRandomInspectorString() { return {}; }
void GUIController::Clear_Offer_options() {}
void GUIController::Open_OneTime_Offer_Panel() {}
void GUIController::Audio_Shiny() {}
void GUIController::Exit_OneTime_Offer_Panel() {}

}  // namespace game
