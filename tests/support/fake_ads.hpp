#pragma once
// Starts `world`'s ad network on a recording fake backend with all three units initialised, as
// the start-up gate would have them, and returns the fake so a test sets what is ready or
// available and reads what the game asked for ("show_banner", "show_rewarded P", …).
#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/core/world.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/services/ad_network_fake.hpp"

namespace test {

inline hm::FakeAdBackend* start_fake_ad_network(hm::World& world) {
  auto fake = std::make_unique<hm::FakeAdBackend>();
  hm::FakeAdBackend* backend = fake.get();
  hm::AdNetwork& network = hm::ad_network(world);
  network.set_backend(std::move(fake));
  for (hm::AdUnit unit : {hm::AdUnit::RewardedVideo, hm::AdUnit::Banner, hm::AdUnit::Interstitial}) {
    network.init("4d617a65", unit);
  }
  backend->calls.clear();
  return backend;
}

inline long call_count(const hm::FakeAdBackend& fake, std::string_view call) {
  return std::count(fake.calls.begin(), fake.calls.end(), call);
}

}  // namespace test
