/*
 * Files each event with its fate and passes the sent ones to the sinks in the order they were
 * added. The collection switch and the replay flag are read at the moment of logging, so a later
 * change leaves recorded events as they are.
 */
#include "platform/services/analytics.hpp"

#include "platform/core/world.hpp"

namespace hm {

const char* fate_name(EventFate fate) {
  switch (fate) {
    case EventFate::Sent: return "sent";
    case EventFate::Dropped: return "dropped";
    case EventFate::Discarded: return "discarded";
  }
  return "?";
}

void Analytics::log_event(std::string_view name, bool send) {
  // `send` false is tested first: with collection off as well, the event still counts as dropped,
  // not discarded.
  const EventFate fate = !send ? EventFate::Dropped : collection_ && !replay_playing_ ? EventFate::Sent : EventFate::Discarded;
  events_.push_back({std::string(name), fate});
  if (fate != EventFate::Sent) return;
  for (const auto& sink : sinks_) sink->log_event(name);
}

void Analytics::set_sink(std::unique_ptr<AnalyticsSink> sink) {
  sinks_.clear();
  if (sink) add_sink(std::move(sink));
}

void Analytics::add_sink(std::unique_ptr<AnalyticsSink> sink) {
  if (!sink) return;
  // Told before it joins the list, so it knows the switch before its first event.
  sink->collection_changed(collection_);
  sinks_.push_back(std::move(sink));
}

std::vector<SinkStatus> Analytics::sink_status() const {
  std::vector<SinkStatus> all;
  for (const auto& sink : sinks_) all.push_back(sink->status());
  return all;
}

void Analytics::set_collection_enabled(bool enabled) {
  if (enabled == collection_) return;
  collection_ = enabled;
  for (const auto& sink : sinks_) sink->collection_changed(enabled);
}

void Analytics::after_frame(World&) {
  for (const auto& sink : sinks_) sink->frame();
}

Analytics& analytics(World& world) { return world.system<Analytics>(); }

}  // namespace hm
