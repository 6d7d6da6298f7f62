// Banners and interstitials: when the banner shows, when an interstitial is asked for, the
// map-exit count and the remove-banner-ads popup.
#include "flow/gui_controller.hpp"

#include <cstdint>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"
#include "services/analytics_events.hpp"
#include "services/remote_values.hpp"
#include "services/time_in_game.hpp"

namespace game {
namespace {

constexpr const char* kNoBannerKey = "RCONF_NOBANNER_ADS";
constexpr const char* kNoInterstitialKey = "RCONF_NOINTERSTITIAL_ADS";
constexpr const char* kMapExitCountKey = "RCONF_ADS_COUTN_BETWEEN_MAP_EXIT";
constexpr std::int64_t kDefaultMapExitCount = 7;
constexpr float kLoadInterstitialAfterSeconds = 2;  // game time after a map-exit interstitial request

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

// Every n-th exit from the map view asks for an interstitial; the count starts over whether or
// not one was shown, and a new one is loaded 2 s later if none is ready by then.
void GUIController::ShowInterstitial_ExitMap() {
  ++countAds_Map;
  if (countAds_Map < Int_ads_count_between_map_exit) return;
  ShowInterstitial();
  start(WaitBeforeLoadAdInterior());
  countAds_Map = 0;
  log_event(world(), "ad_interstitial_mapexit");
}

void GUIController::Check_RCONF_settings_Map_Exit_Ads() {
  const RemoteInt64 count = remote_int64(prefs(), kMapExitCountKey, kDefaultMapExitCount, "map exit ads");
  ads_count_between_map_exit = count.wide;
  Int_ads_count_between_map_exit = count.low;
}

hm::Sequence GUIController::WaitBeforeLoadAdInterior() {
  co_await hm::wait(kLoadInterstitialAfterSeconds);
  hm::AdNetwork& ads = hm::ad_network(world());
  if (!ads.interstitial_ready()) ads.load_interstitial();
}

void GUIController::DontShowAdOnLoadLevel() { dontShowAd = true; }

void GUIController::Open_RemoveBannerAds_Panel() {
  if (prefs().has_key(kNoBannerKey)) return;
  Hide_Banner();
  hm::set_active(rembads_panel, true);
  log_event(world(), "panel_rembads");
}

void GUIController::Exit_RemoveBannerAds_Panel() {
  hm::set_active(rembads_panel, false);
  Show_Banner();
}

void GUIController::Exit_RemoveBannerAds_Panel_Dismissed() {
  hm::set_active(rembads_panel, false);
  dismissed_popup_rembads = true;
  Show_Banner();
  log_event(world(), "panel_rembads_dismissed");
}

// The network's clock stands still while the app is away, so a card's countdown waits for the
// player to come back.
void GUIController::on_app_pause(bool paused) { hm::ad_network(world()).set_app_paused(paused); }

}  // namespace game
