// Rewarded videos: the show requests by what they reward, the completion of each reward and
// the no-video popup.
#include "flow/gui_controller.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/services/ad_network.hpp"
#include "services/analytics_events.hpp"

namespace game {

bool GUIController::rewarded_video_available() { return hm::ad_network(world()).rewarded_available(); }

void GUIController::ShowRewardedAd(const std::string& kind, const std::string& placement) {
  myRewardIs = kind;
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
void GUIController::ShowRewardedAd_TestOffer_Button() {}
void GUIController::Watch_Video_Continue_Completed() {}
void GUIController::Watch_Video_ExtraPoints_Completed() {}
void GUIController::Watch_Video_ExtraPoints_NeedMorePanel_Completed() {}
void GUIController::Watch_Video_Rembads_Completed() {}
void GUIController::Watch_Video_TestOffer_Completed() {}

hm::Sequence GUIController::Show_No_Internet_Popup() {
  if (nointernet_panel) {
    hm::set_active(nointernet_panel, true);
    co_await hm::wait(kNoVideoPopupSeconds);
    hm::set_active(nointernet_panel, false);
  }
  log_event(world(), "panel_noInternet");
}

}  // namespace game
