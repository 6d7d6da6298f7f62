#pragma once
// The analytics service as the game sees it: events are names only. Every event the game logs
// is kept in the run's event record, with whether it went to the service, so support and tests
// can see what a run would have reported even while collection is off. The service behind it
// (a local log, an upload) is plugged in through `AnalyticsSink`; without one nothing leaves the
// process.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/subsystem.hpp"

namespace hm {

class World;

struct LoggedEvent {
  std::string name;
  bool sent = false;  // false: dropped, because the service was not started yet
};

class AnalyticsSink {
public:
  virtual ~AnalyticsSink() = default;
  virtual void log_event(std::string_view name) = 0;
};

class Analytics : public Subsystem {
public:
  // Records the event; hands it to the sink when `send` is true and a sink is plugged in.
  void log_event(std::string_view name, bool send);
  const std::vector<LoggedEvent>& events() const { return events_; }
  void set_sink(std::unique_ptr<AnalyticsSink> sink) { sink_ = std::move(sink); }
  // The service's collection switch (the player's analytics choice): while it is off the
  // service discards what it is handed.
  void set_collection_enabled(bool enabled) { collection_ = enabled; }
  bool collection_enabled() const { return collection_; }

private:
  std::vector<LoggedEvent> events_;
  std::unique_ptr<AnalyticsSink> sink_;
  bool collection_ = true;
};

Analytics& analytics(World& world);

}  // namespace hm
