#pragma once
// The time spent in a scene, sampled every second: it arms the remove-banner-ads popup in a
// level and opens it when it is due; it also switches banners off for the rest of the run once
// the player earned that reward.
#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"

namespace game {

class timeInGame : public hm::Component {
public:
  static inline hm::Static<hm::Ref<timeInGame>> Instance{};
  static inline hm::Static<bool> bannerAdsRemoved{false};  // the remove-banner-ads reward, for this run

  void on_create() override;
};

}  // namespace game
