/*
 * Requests the banner and reacts to what the ad network reports about it. The copy that wins the
 * instance claim at creation loads a banner and registers its callbacks on the first frame. From
 * then on the network drives the code: a finished load decides whether the banner must be hidden,
 * and a delayed sequence repeats the hiding in the menu. The shared firstLoad flag limits that
 * menu handling to one load.
 */
#include "ads/ironsource_banner.hpp"

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"
#include "services/analytics_events.hpp"

namespace game {
namespace {

constexpr const char* kNoBannerKey = "RCONF_NOBANNER_ADS";
constexpr int kMenuIndex = 0;

}  // namespace

// The outcome is kept for on_first_frame, where a copy that lost the claim must neither request a
// banner nor listen.
void ironSource_Banner::on_create() { owner_ = hm::claim_surviving_instance(instance, *this); }

void ironSource_Banner::on_first_frame() {
  if (!owner_ || device_excepted(world(), {ApiLevel_27, DeviceModel_HuaweiY5Lite})) return;
  LoadBanner();
  hm::AdNetwork& ads = hm::ad_network(world());
  using K = hm::AdEventKind;
  ads.listen(K::BannerLoaded, *this, [this](const hm::AdEvent& e) { BannerOnAdLoadedEvent(e); });
  ads.listen(K::BannerLoadFailed, *this, [this](const hm::AdEvent& e) { BannerOnAdLoadFailedEvent(e); });
  ads.listen(K::BannerClicked, *this, [this](const hm::AdEvent& e) { BannerOnAdClickedEvent(e); });
  ads.listen(K::BannerScreenPresented, *this, [this](const hm::AdEvent& e) { BannerOnAdScreenPresentedEvent(e); });
  ads.listen(K::BannerScreenDismissed, *this, [this](const hm::AdEvent& e) { BannerOnAdScreenDismissedEvent(e); });
  ads.listen(K::BannerLeftApplication, *this, [this](const hm::AdEvent& e) { BannerOnAdLeftApplicationEvent(e); });
}

void ironSource_Banner::LoadBanner() {
  hm::ad_network(world()).load_banner(hm::BannerSize::Standard, hm::BannerPosition::Top);
}

void ironSource_Banner::LoadBannerAgain() {
  if (prefs().has_key(kNoBannerKey)) return;
  LoadBanner();
}

void ironSource_Banner::BannerOnAdLoadedEvent(const hm::AdEvent&) {
  hm::AdNetwork& ads = hm::ad_network(world());
  // A banner that loads in a level leaves the flag false, so the first load back in the menu is
  // still hidden twice.
  if (!firstLoad && world().active_scene_index() == kMenuIndex) {
    firstLoad = true;
    ads.hide_banner();
    start(HideBannerAgain());
  }
  // Checked at every load, because the key may have been stored after the banner was requested.
  if (prefs().has_key(kNoBannerKey)) ads.hide_banner();
  log_event(world(), "ad_bannerOpened");
}

// The network may still be putting the banner up just after it reported the load.
hm::Sequence ironSource_Banner::HideBannerAgain() {
  co_await hm::wait(kSecondHideSeconds);
  hm::ad_network(world()).hide_banner();
}

void ironSource_Banner::BannerOnAdLoadFailedEvent(const hm::AdEvent&) { log_event(world(), "ad_bannerFailed"); }
void ironSource_Banner::BannerOnAdClickedEvent(const hm::AdEvent&) { log_event(world(), "ad_bannerLeaving"); }
void ironSource_Banner::BannerOnAdScreenPresentedEvent(const hm::AdEvent&) {}
void ironSource_Banner::BannerOnAdScreenDismissedEvent(const hm::AdEvent&) {}
void ironSource_Banner::BannerOnAdLeftApplicationEvent(const hm::AdEvent&) {}

}  // namespace game
