/*
 * Turns the remote configuration into one JSON object, taking the record and the fetch info once
 * at the start and then walking the keys for their values and sources. Optional or unset entries
 * become explicit nulls instead of being left out. Both branches of each conditional are wrapped
 * as JSON because the operator needs a common type.
 */
#include "automation/remote_state.hpp"

#include "platform/services/remote_config.hpp"
#include "services/firebase_init_bfr.hpp"

namespace automation {

nlohmann::ordered_json remote_state(hm::World& world) {
  hm::RemoteConfig& remote = hm::remote_config(world);
  const hm::RemoteConfigRecord record = remote.record();
  const hm::RemoteConfigInfo info = remote.info();
  nlohmann::ordered_json state;
  state["dependencies"] = record.dependency_status ? nlohmann::ordered_json(hm::dependency_status_name(*record.dependency_status))
                                                   : nlohmann::ordered_json(nullptr);
  state["service_up"] = game::firebase_init_bfr::isFirebaseInit.get();
  nlohmann::ordered_json fetch;
  fetch["status"] = hm::last_fetch_status_name(info.last_fetch_status);
  // The reason is given only while the last fetch status is Failure; under any other status it is
  // null, whatever the info holds.
  fetch["failure_reason"] = info.last_fetch_status == hm::LastFetchStatus::Failure
                                ? nlohmann::ordered_json(hm::failure_reason_name(info.last_fetch_failure_reason))
                                : nlohmann::ordered_json(nullptr);
  // A time of zero or less counts as unset and gives null instead of a formatted date.
  fetch["fetch_time"] = info.fetch_time_ms > 0 ? nlohmann::ordered_json(hm::format_utc_time(info.fetch_time_ms))
                                               : nlohmann::ordered_json(nullptr);
  fetch["throttled_until"] = info.throttled_end_time_ms > 0
                                 ? nlohmann::ordered_json(hm::format_utc_time(info.throttled_end_time_ms))
                                 : nlohmann::ordered_json(nullptr);
  fetch["requests"] = record.fetch_requests;
  state["fetch"] = fetch;
  state["source"] = hm::value_source_name(record.source);
  state["origin"] = record.origin;
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  nlohmann::ordered_json from = nlohmann::ordered_json::object();
  for (const std::string& key : remote.keys()) {
    // Visiting the variant stores each value in its own type, so a boolean stays a boolean. A key
    // without a value is missing from values but still listed in from.
    if (const auto value = remote.value(key)) std::visit([&](const auto& v) { values[key] = v; }, *value);
    from[key] = hm::value_source_name(remote.source_of(key));
  }
  state["values"] = values;
  state["from"] = from;
  return state;
}

}  // namespace automation
