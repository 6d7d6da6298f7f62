// Banners and interstitials: when the banner shows, when an interstitial is asked for, the
// map-exit count and the remove-banner-ads popup.
#include "flow/gui_controller.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"
#include "services/analytics_events.hpp"
#include "services/time_in_game.hpp"

namespace game {
namespace {

constexpr const char* kNoBannerKey = "RCONF_NOBANNER_ADS";
constexpr const char* kNoInterstitialKey = "RCONF_NOINTERSTITIAL_ADS";

// Small screens never get a banner: it would cover too much of the game.
bool screen_too_small_for_banner(const hm::Vec2& screen) { return screen.x <= 480 || screen.y <= 320; }

}  // namespace

void GUIController::Show_Banner() {
  if (prefs().has_key(kNoBannerKey) || screen_too_small_for_banner(hm::input(world()).screen_size) ||
      timeInGame::bannerAdsRemoved) {
    return;
  }
  hm::ad_network(world()).show_banner();
}

void GUIController::Hide_Banner() {
  if (prefs().has_key(kNoBannerKey)) return;
  hm::ad_network(world()).hide_banner();
}

// A request that finds no interstitial ready is not retried.
void GUIController::ShowInterstitial() {
  hm::AdNetwork& ads = hm::ad_network(world());
  if (dontShowAd || prefs().has_key(kNoInterstitialKey) || !ads.interstitial_ready()) return;
  ads.show_interstitial();
}

void GUIController::ShowInterstitial_ExitMap() {}
void GUIController::Check_RCONF_settings_Map_Exit_Ads() {}
hm::Sequence GUIController::WaitBeforeLoadAdInterior() { co_return; }
void GUIController::DontShowAdOnLoadLevel() { dontShowAd = true; }
void GUIController::Open_RemoveBannerAds_Panel() {}
void GUIController::Exit_RemoveBannerAds_Panel() {}
void GUIController::Exit_RemoveBannerAds_Panel_Dismissed() {
  hm::set_active(rembads_panel, false);
  dismissed_popup_rembads = true;
  Show_Banner();
  log_event(world(), "panel_rembads_dismissed");
}
void GUIController::on_app_pause(bool) {}

}  // namespace game
