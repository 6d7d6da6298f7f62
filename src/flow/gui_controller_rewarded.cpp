// Rewarded videos: the show requests by what they reward, the completion of each reward and
// the no-video popup. The rewarded-video handler (ads/ironsource_rewarded.hpp) routes an earned
// reward to the completion of the stored kind, on the controller of the scene it arrives in.
#include "flow/gui_controller.hpp"

#include "ads/ironsource_rewarded.hpp"
#include "flow/menu_touches_cs.hpp"
#include "pickups/ghost_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/services/ad_network.hpp"
#include "services/analytics_events.hpp"
#include "services/time_in_game.hpp"

namespace game {
namespace {

constexpr const char* kOfferPlacement = "Rewarded_Unlock_Trial_Char";

}  // namespace

bool GUIController::rewarded_video_available() { return hm::ad_network(world()).rewarded_available(); }

void GUIController::ShowRewardedAd(const std::string& kind, const std::string& placement) {
  myRewardIs = kind;
  ironSource_Rewarded::Expect_Reward(*this);
  if (rewarded_video_available()) {
    hm::ad_network(world()).show_rewarded(placement);
  } else {
    start(Show_No_Internet_Popup());
  }
}

void GUIController::ShowRewardedAd_ExtraPoints_Button() { ShowRewardedAd("extrapoints", "Rewarded_ExtraPoints_menu"); }
void GUIController::ShowRewardedAd_ExtraPoints_NeedMorePanel() {
  ShowRewardedAd("extrapointsIneed", "Rewarded_ExtraPoints_needmore");
}
void GUIController::NeedGems_button_Video_Ad() { ShowRewardedAd_ExtraPoints_NeedMorePanel(); }
void GUIController::ShowRewardedAd_Continue_Button() { ShowRewardedAd("continue", "Rewarded_ContinueLevel"); }
void GUIController::ShowRewardedAd_rembads_Button() { ShowRewardedAd("rembads", "Rewarded_RemoveBannerAds"); }

// The offer panel opens only while a video is available, so this asks without testing.
void GUIController::ShowRewardedAd_TestOffer_Button() {
  myRewardIs = "offer";
  ironSource_Rewarded::Expect_Reward(*this);
  Restore_User_Character();
  hm::ad_network(world()).show_rewarded(kOfferPlacement);
}

void GUIController::Watch_Video_Continue_Completed() {
  if (ghostController* ghosts = ghostController::Instance->get()) ghosts->Ad_Finished();
}

void GUIController::Watch_Video_ExtraPoints_Completed() {
  if (menuTouchesCS* touches = menuTouchesCS::Instance->get()) touches->RewardExtraPoints();
}

void GUIController::Watch_Video_ExtraPoints_NeedMorePanel_Completed() {
  hm::set_active(Panel_needmoregems, false);
  if (menuTouchesCS* touches = menuTouchesCS::Instance->get()) touches->RewardExtraPoints();
}

void GUIController::Watch_Video_Rembads_Completed() {
  if (timeInGame* timer = timeInGame::Instance->get()) timer->Hide_Banners();  // off until the app is closed
  hm::set_active(rembads_panel, false);
}

// The trial grant: the offer closes into the level chooser, the player's own character is put
// back and recorded for the next menu to restore, the offered item goes on, and the level started
// from here opens without an interstitial.
void GUIController::Watch_Video_TestOffer_Completed() {
  Exit_OneTime_Offer_Panel();
  Restore_User_Character();
  Save_Current_Character();
  Set_Proper_Item();
  dontShowAd = true;
}

hm::Sequence GUIController::Show_No_Internet_Popup() {
  if (nointernet_panel) {
    hm::set_active(nointernet_panel, true);
    co_await hm::wait(kNoVideoPopupSeconds);
    hm::set_active(nointernet_panel, false);
  }
  log_event(world(), "panel_noInternet");
}

}  // namespace game
