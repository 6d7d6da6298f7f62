#pragma once
// The one device the ad network is never started on: a model and operating-system level whose
// pair is excepted unless the remote configuration allows it ("RCONF_IS_INIT_HUAWEI_Y5LITE").
// The initialiser and each ad handler keep their own copy of the two texts.
#include <string>

#include "platform/core/fwd.hpp"

namespace game {

struct DeviceExceptionTexts {
  std::string ApiLevel_27 = "API-27";
  std::string DeviceModel_HuaweiY5Lite = "DRA-LX5";
};

// True when the platform's OS description contains `texts.ApiLevel_27` and its device model
// contains `texts.DeviceModel_HuaweiY5Lite` (case-sensitive), and the store lacks the remote key.
bool device_excepted(hm::World& world, const DeviceExceptionTexts& texts);

}  // namespace game
