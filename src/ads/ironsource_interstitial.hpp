#pragma once
// The interstitials' handler, one per process (it keeps itself across scene loads; a second copy
// destroys itself). On its first frame it listens to the seven interstitial events and logs the
// ones worth counting as analytics events; showing interstitials does not depend on it. It
// listens to nothing on the excepted device, or while the store holds "TempHideInterstitial".
#include <string>

#include "ads/device_exception.hpp"
#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"

namespace hm {
struct AdEvent;
}

namespace game {

class ironSource_Interstitial : public hm::Component {
public:
  static inline hm::Static<hm::Ref<ironSource_Interstitial>> instance{};

  std::string ApiLevel_27 = DeviceExceptionTexts{}.ApiLevel_27;
  std::string DeviceModel_HuaweiY5Lite = DeviceExceptionTexts{}.DeviceModel_HuaweiY5Lite;

  void on_create() override;
  void on_first_frame() override;

private:
  void InterstitialOnAdReadyEvent(const hm::AdEvent& event);
  void InterstitialOnAdLoadFailed(const hm::AdEvent& event);
  void InterstitialOnAdShowSucceededEvent(const hm::AdEvent& event);
  void InterstitialOnAdShowFailedEvent(const hm::AdEvent& event);
  void InterstitialOnAdClickedEvent(const hm::AdEvent& event);
  void InterstitialOnAdOpenedEvent(const hm::AdEvent& event);
  void InterstitialOnAdClosedEvent(const hm::AdEvent& event);
  bool owner_ = false;  // this copy claimed the instance
};

}  // namespace game
