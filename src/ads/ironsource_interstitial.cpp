/*
 * Turns interstitial ad events into analytics events. Creation settles which copy owns the shared
 * instance, and the first frame then registers one callback per event kind, each forwarding to its
 * own method. A failed load, a failed show, a click and an opening are logged under fixed names;
 * the other three callbacks do nothing.
 */
#include "ads/ironsource_interstitial.hpp"

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"
#include "services/analytics_events.hpp"

namespace game {

// The result is stored because on_first_frame must leave a losing copy without listeners; two
// listening copies would log the same ad twice.
void ironSource_Interstitial::on_create() { owner_ = hm::claim_surviving_instance(instance, *this); }

void ironSource_Interstitial::on_first_frame() {
  // The stored key is looked at only here, so adding or removing it later in the run does not
  // change what this handler listens to.
  if (!owner_ || prefs().has_key("TempHideInterstitial") ||
      device_excepted(world(), {ApiLevel_27, DeviceModel_HuaweiY5Lite})) {
    return;
  }
  hm::AdNetwork& ads = hm::ad_network(world());
  using K = hm::AdEventKind;
  ads.listen(K::InterstitialReady, *this, [this](const hm::AdEvent& e) { InterstitialOnAdReadyEvent(e); });
  ads.listen(K::InterstitialLoadFailed, *this, [this](const hm::AdEvent& e) { InterstitialOnAdLoadFailed(e); });
  ads.listen(K::InterstitialShowSucceeded, *this, [this](const hm::AdEvent& e) { InterstitialOnAdShowSucceededEvent(e); });
  ads.listen(K::InterstitialShowFailed, *this, [this](const hm::AdEvent& e) { InterstitialOnAdShowFailedEvent(e); });
  ads.listen(K::InterstitialClicked, *this, [this](const hm::AdEvent& e) { InterstitialOnAdClickedEvent(e); });
  ads.listen(K::InterstitialOpened, *this, [this](const hm::AdEvent& e) { InterstitialOnAdOpenedEvent(e); });
  ads.listen(K::InterstitialClosed, *this, [this](const hm::AdEvent& e) { InterstitialOnAdClosedEvent(e); });
}

void ironSource_Interstitial::InterstitialOnAdReadyEvent(const hm::AdEvent&) {}
void ironSource_Interstitial::InterstitialOnAdLoadFailed(const hm::AdEvent&) { log_event(world(), "ad_interstitialFailed"); }
void ironSource_Interstitial::InterstitialOnAdShowSucceededEvent(const hm::AdEvent&) {}
void ironSource_Interstitial::InterstitialOnAdShowFailedEvent(const hm::AdEvent&) {
  log_event(world(), "ad_interstitialShowFailed");
}
void ironSource_Interstitial::InterstitialOnAdClickedEvent(const hm::AdEvent&) { log_event(world(), "ad_interstitialLeaving"); }
void ironSource_Interstitial::InterstitialOnAdOpenedEvent(const hm::AdEvent&) { log_event(world(), "ad_interstitialOpened"); }
void ironSource_Interstitial::InterstitialOnAdClosedEvent(const hm::AdEvent&) {}

}  // namespace game
