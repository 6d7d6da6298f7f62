/*
 * Decides whether the ad components stay idle on this device, by two text searches in what the ad
 * network reports and a look at the preference store.
 */
#include "ads/device_exception.hpp"

#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"

namespace game {

bool device_excepted(hm::World& world, const DeviceExceptionTexts& texts) {
  const hm::AdNetwork& ads = hm::ad_network(world);
  const bool os_matches = ads.os_description().find(texts.ApiLevel_27) != std::string::npos;
  const bool model_matches = ads.device_model().find(texts.DeviceModel_HuaweiY5Lite) != std::string::npos;
  // The key counts by its presence; its stored value is not read.
  return os_matches && model_matches && !world.prefs().has_key("RCONF_IS_INIT_HUAWEI_Y5LITE");
}

}  // namespace game
