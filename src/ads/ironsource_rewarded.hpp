#pragma once
// The rewarded-video handler: one per process, on the menu's `IS_Rewarded` object, which the
// ad network's start-up activates. It survives scene loads; a copy that a reloaded menu brings
// destroys itself. On its first frame it registers the eight rewarded-video events of the ad
// network (none on the excepted device), logs the opened, failed and clicked events and routes
// each earned reward to the completion of the kind the show request stored in
// `GUIController::myRewardIs`.
//
// One reward per show request: every request (whether or not a video could be shown) leaves a
// reward awaited, and the first reward that arrives takes it. A second reward for the same
// request (a backend that reports the video twice), one that arrives after the scene that asked
// for it was replaced, and one whose owner is missing in the scene (no ghost controller for
// "continue", no menu touch handler for the points, no offer panel, …) grant nothing: a log line
// names the kind, and the stored kind stays.
#include <string>

#include "ads/device_exception.hpp"
#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"

namespace game {

class GUIController;

// A show request whose reward has not come yet: the scene controller that asked.
struct AwaitedReward {
  bool waiting = false;
  hm::Ref<GUIController> asked_by;
};

class ironSource_Rewarded : public hm::Component {
public:
  static inline hm::Static<hm::Ref<ironSource_Rewarded>> instance{};

  static inline hm::Static<AwaitedReward> awaited{};
  // Called by every show request, after it stored the kind.
  static void Expect_Reward(GUIController& asked_by);

  std::string ApiLevel_27 = DeviceExceptionTexts{}.ApiLevel_27;
  std::string DeviceModel_HuaweiY5Lite = DeviceExceptionTexts{}.DeviceModel_HuaweiY5Lite;

  // Whether this handler listens to the ad network (false on the excepted device).
  bool registered() const { return registered_; }

  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClosedEvent() {}
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdStartedEvent() {}
  void RewardedVideoAdEndedEvent() {}
  void RewardedVideoAdRewardedEvent(const std::string& placement);
  void RewardedVideoAdShowFailedEvent(const std::string& error);
  void RewardedVideoAdClickedEvent(const std::string& placement);

  void on_create() override;
  void on_first_frame() override;

private:
  // Runs the completion of the stored kind on `gui` and logs its events; false when the kind is
  // none of the six.
  bool Dispatch_Reward(GUIController& gui);
  bool registered_ = false;
};

// Adds the handler to `object` (the menu content's `IS_Rewarded`, inactive until the ad network
// starts).
ironSource_Rewarded& add_rewarded_handler(hm::Object& object);

}  // namespace game
