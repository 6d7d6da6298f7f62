/*
 * Stands between the frame loop and the scene's bot: frames go through to that bot unless an
 * interstitial covers the game. drive() is meant to run once a frame, since its pauses are counted
 * in calls.
 */
#include "automation/ad_closer.hpp"

#include <optional>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/touch_targets.hpp"
#include "platform/input/input.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/ui/interface_input.hpp"

namespace automation {

void AdCloser::drive(hm::World& world) {
  // Runs down before the ad check, so frames without an ad count too. A tap sets 12, and the
  // twelfth call after it may tap again.
  if (settle_ > 0) --settle_;
  if (hm::ad_network(world).full_screen() != hm::AdUnit::Interstitial) {
    if (inner_) inner_->drive(world);
    return;
  }
  hm::Input& in = hm::input(world);
  if (in.has_joystick("Movement")) in.set_joystick("Movement", {0, 0});
  if (settle_ > 0) return;
  std::string why;
  if (const std::optional<hm::Vec2> close = hm::button_centre(world, "ad_close", why)) {
    hm::interface_input(world).tap(*close);
    ++closed_;
    settle_ = kSettleFrames;
    hm::log::info("bot: closes the interstitial");
  }
}

}  // namespace automation
