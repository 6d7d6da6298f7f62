#pragma once
// The remote configuration object's component, as it stands until the remote configuration
// service exists: it marks the service as up (`isFirebaseInit`, which lets analytics events
// through) and runs the one copy of the remote settings pass that the ad network needs, from the
// values already in the preference store: when "RCONF_IRONSOURCE_ENABLED" is stored it asks the
// start-up gate to start the ad network. The start-up gate activates its object once consent is
// recorded ("GDPR_Accept"); each new instance runs again, and the gate's check starts the
// network at most once per process.
#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"

namespace game {

class firebase_init_bfr : public hm::Component {
public:
  // The service is up: analytics events are sent from now on. Never set back to false.
  static inline hm::Static<bool> isFirebaseInit{false};

  void on_first_frame() override;

private:
  // The ad-network enabler of the settings pass.
  void Set_Remote_Config_Settings();
};

}  // namespace game
