#pragma once
// A check for builds made to test the ad network's integration: on its first frame it asks the
// network to validate the integration (the findings go to the log) and switches the network's
// adapter debugging on. The menu carries it only when the setting "ads.integration_check" is
// true.
#include "platform/core/component.hpp"

namespace game {

class ironsource_integration_helper : public hm::Component {
public:
  void on_first_frame() override;
};

}  // namespace game
