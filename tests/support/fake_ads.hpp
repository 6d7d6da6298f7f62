#pragma once
// Starts `world`'s ad network on a recording fake backend with all three units initialised, as
// the start-up gate would have them, and returns the fake so a test sets what is ready or
// available and reads what the game asked for ("show_banner", "show_rewarded P", …).
#include <algorithm>
#include <memory>
#include <string>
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

// What a network reports for a rewarded video watched to its end: opened, started, ended, the
// reward, closed. The events reach the game's listeners at the end of the next frame.
inline void post_watched_video(hm::FakeAdBackend& fake, const std::string& placement = "") {
  using hm::AdEventKind;
  for (AdEventKind kind : {AdEventKind::RewardedOpened, AdEventKind::RewardedStarted, AdEventKind::RewardedEnded,
                           AdEventKind::RewardedRewarded, AdEventKind::RewardedClosed}) {
    fake.post({kind, placement, false, {}});
  }
}

// A rewarded video the player closed before its end: opened, started, closed; no reward.
inline void post_closed_video(hm::FakeAdBackend& fake, const std::string& placement = "") {
  using hm::AdEventKind;
  for (AdEventKind kind : {AdEventKind::RewardedOpened, AdEventKind::RewardedStarted, AdEventKind::RewardedClosed}) {
    fake.post({kind, placement, false, {}});
  }
}

inline long call_count(const hm::FakeAdBackend& fake, std::string_view call) {
  return std::count(fake.calls.begin(), fake.calls.end(), call);
}

}  // namespace test
