/*
 * Builds the state dump's JSON for the ad network from two sources: the counters and flags kept in
 * its AdRecord, and direct questions to the network about what is ready or on screen now. It only
 * reads, through const references.
 */
#include "automation/ads_state.hpp"

#include "platform/core/world.hpp"
#include "platform/services/ad_network.hpp"

namespace automation {
namespace {

nlohmann::ordered_json units(const std::vector<hm::AdUnit>& list) {
  // Made an array up front so that an empty list prints as [] and not as null.
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (hm::AdUnit unit : list) out.push_back(hm::ad_unit_name(unit));
  return out;
}

}  // namespace

nlohmann::ordered_json ads_state(hm::World& world) {
  const hm::AdNetwork& ads = hm::ad_network(world);
  const hm::AdRecord& r = ads.record();
  nlohmann::ordered_json out;
  out["initialised"] = units(r.initialised);
  out["repeated_init"] = units(r.repeated_init);
  // Both branches are wrapped because the two sides of ?: need a common type; the null keeps "not
  // yet set" apart from a refusal, which prints false.
  out["consent"] = r.consent_given ? nlohmann::ordered_json(r.consent) : nlohmann::ordered_json(nullptr);
  // Set before the loop so that no metadata gives {} and not null.
  out["metadata"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : r.metadata) out["metadata"][key] = value;
  out["paused"] = r.paused;
  out["banner"] = {{"loads", r.banner_loads},
                   {"loaded", r.banner_loaded},
                   {"shown", ads.banner_on_screen()},
                   {"hidden", r.banner_hidden},
                   {"position", r.banner_position == hm::BannerPosition::Top ? "top" : "bottom"}};
  out["interstitial"] = {{"loads", r.interstitial_loads}, {"ready", ads.interstitial_ready()}, {"shown", r.interstitials_shown}};
  out["rewarded"] = {{"available", ads.rewarded_available()},
                     {"shows", r.rewarded_shows},
                     {"grants", r.rewarded_grants},
                     {"granted", r.granted_placements},
                     {"duplicates_dropped", r.duplicate_rewards}};
  // Read once, so the test and the name printed come from the same answer.
  const auto full_screen = ads.full_screen();
  out["showing"] = full_screen ? nlohmann::ordered_json(hm::ad_unit_name(*full_screen)) : nlohmann::ordered_json(nullptr);
  return out;
}

}  // namespace automation
