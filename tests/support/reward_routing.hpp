#pragma once
// The game's rewarded-video handler in a test scene, as the ad network's start-up has it: an
// object "IS_Rewarded" with `ironSource_Rewarded` that survives scene loads. It registers its
// events on its first frame, so the reward of a video posted after the next frame reaches the
// completion of the stored kind.
#include "ads/ironsource_rewarded.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace test {

inline game::ironSource_Rewarded& add_reward_routing(hm::World& world) {
  hm::Object& o = world.create("IS_Rewarded");
  o.keep_across_scenes();  // also before its creation, should a scene load come first
  return game::add_rewarded_handler(o);
}

// The live handler, made if there is none yet; `step` runs the frame that registers it.
template <class Step>
void ensure_reward_routing(hm::World& world, Step step) {
  if (game::ironSource_Rewarded::instance->get()) return;
  add_reward_routing(world);
  step();
}

}  // namespace test
