#pragma once
// The ad network's initialiser, one per process. When its object is created (the start-up gate
// activates it) it keeps itself across scene loads and initialises the network's three units
// with the game's application key: rewarded video, banner, interstitial, one call each. A second
// copy, brought by a menu loaded again, destroys itself. On the one excepted device
// (device_exception.hpp) nothing is initialised.
#include <string>

#include "ads/device_exception.hpp"
#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"

namespace game {

class ironsourceInit : public hm::Component {
public:
  static inline hm::Static<hm::Ref<ironsourceInit>> Instance{};

  // The application key the ad network issued for this game (the setting "ads.app_key"; the
  // menu content fills it in).
  std::string appkeyid;
  std::string ApiLevel_27 = DeviceExceptionTexts{}.ApiLevel_27;
  std::string DeviceModel_HuaweiY5Lite = DeviceExceptionTexts{}.DeviceModel_HuaweiY5Lite;

  void on_create() override;

private:
  void Initialize();
};

}  // namespace game
