#pragma once
// The banner's handler, one per process (it keeps itself across scene loads; a second copy
// destroys itself). On its first frame, unless the device is excepted, it asks for a standard
// banner at the top of the screen and listens to the banner's six events. The network displays
// a banner as soon as it has loaded one; the first one that loads while the menu is shown is
// hidden at once and again 0.25 s later, since the menu shows no banner. With
// "RCONF_NOBANNER_ADS" stored a loaded banner is hidden. Loads and failures are logged as
// analytics events, and so is a click.
#include <string>

#include "ads/device_exception.hpp"
#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace hm {
struct AdEvent;
}

namespace game {

class ironSource_Banner : public hm::Component {
public:
  static inline hm::Static<hm::Ref<ironSource_Banner>> instance{};
  // The first banner loaded while the menu was shown has been dealt with.
  static inline hm::Static<bool> firstLoad{false};
  static constexpr float kSecondHideSeconds = 0.25f;

  std::string ApiLevel_27 = DeviceExceptionTexts{}.ApiLevel_27;
  std::string DeviceModel_HuaweiY5Lite = DeviceExceptionTexts{}.DeviceModel_HuaweiY5Lite;

  // Asks for a new banner, unless banners are switched off remotely.
  void LoadBannerAgain();

  void on_create() override;
  void on_first_frame() override;

private:
  void BannerOnAdLoadedEvent(const hm::AdEvent& event);
  void BannerOnAdLoadFailedEvent(const hm::AdEvent& event);
  void BannerOnAdClickedEvent(const hm::AdEvent& event);
  void BannerOnAdScreenPresentedEvent(const hm::AdEvent& event);
  void BannerOnAdScreenDismissedEvent(const hm::AdEvent& event);
  void BannerOnAdLeftApplicationEvent(const hm::AdEvent& event);
  hm::Sequence HideBannerAgain();
  void LoadBanner();
  bool owner_ = false;  // this copy claimed the instance
};

}  // namespace game
