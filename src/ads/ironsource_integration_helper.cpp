/*
 * Switches on the ad network's own diagnostics on the component's first frame, keeping no state
 * itself.
 */
#include "ads/ironsource_integration_helper.hpp"

#include "platform/core/world.hpp"
#include "platform/services/ad_network.hpp"

namespace game {

void ironsource_integration_helper::on_first_frame() {
  hm::AdNetwork& ads = hm::ad_network(world());
  ads.validate_integration();
  ads.set_adapters_debug(true);
}

}  // namespace game
