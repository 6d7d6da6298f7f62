/*
 * Starts the ad network from the one copy that wins the instance claim, already at creation,
 * whereas the handlers register their listeners only on their first frame.
 */
#include "ads/ironsource_init.hpp"

#include "platform/core/world.hpp"
#include "platform/services/ad_network.hpp"

namespace game {

void ironsourceInit::on_create() {
  if (!hm::claim_surviving_instance(Instance, *this)) return;
  Initialize();
}

void ironsourceInit::Initialize() {
  if (device_excepted(world(), {ApiLevel_27, DeviceModel_HuaweiY5Lite})) return;
  hm::AdNetwork& ads = hm::ad_network(world());
  ads.init(appkeyid, hm::AdUnit::RewardedVideo);
  ads.init(appkeyid, hm::AdUnit::Banner);
  ads.init(appkeyid, hm::AdUnit::Interstitial);
}

}  // namespace game
