/*
 * Reads the reward state from static members of the game classes, so the world goes unused.
 */
#include "automation/rewards_state.hpp"

#include "ads/ironsource_rewarded.hpp"
#include "flow/gui_controller.hpp"

namespace automation {

nlohmann::ordered_json rewards_state(hm::World& /*world*/) {
  nlohmann::ordered_json state;
  state["myRewardIs"] = game::GUIController::myRewardIs.get();
  state["awaiting"] = game::ironSource_Rewarded::awaited->waiting;
  const game::ironSource_Rewarded* handler = game::ironSource_Rewarded::instance->get();
  // Without a handler the test stops at the null pointer and gives false.
  state["handler"] = handler && handler->registered();
  return state;
}

}  // namespace automation
