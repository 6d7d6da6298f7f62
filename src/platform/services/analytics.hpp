#pragma once
// The analytics service as the game sees it: events are names only. Every event the game logs
// is kept in the run's event record with what became of it, so support and tests can see what a
// run would have reported:
// - sent: handed to the service with collection on; every plugged-in sink got it;
// - dropped: the game did not hand it over, because the service was not started yet (before
//   consent and the remote settings);
// - discarded: handed over while the player had switched collection off; the service threw it
//   away and no sink saw it.
// The services behind it (the local log, the upload) are plugged in as sinks; without one
// nothing leaves the process. Everything here runs on the frame thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/subsystem.hpp"

namespace hm {

class World;

enum class EventFate { Sent, Dropped, Discarded };

const char* fate_name(EventFate fate);  // "sent", "dropped", "discarded"

struct LoggedEvent {
  std::string name;
  EventFate fate = EventFate::Dropped;
  bool sent() const { return fate == EventFate::Sent; }
};

// How a sink is doing, for the state dump: where it writes, what it has done, what went wrong.
struct SinkStatus {
  std::string kind;     // "log", "upload"
  std::string where;    // the file or the address
  long delivered = 0;   // events written or uploaded
  long pending = 0;     // events waiting for an upload
  long lost = 0;        // events given up on (a full upload queue, an unwritable log)
  std::string problem;  // the last failure, empty while all is well
};

class AnalyticsSink {
public:
  virtual ~AnalyticsSink() = default;
  virtual void log_event(std::string_view name) = 0;
  // The player's collection switch changed (also told once when the sink is plugged in).
  virtual void collection_changed(bool /*enabled*/) {}
  // Once a frame on the frame thread: the place for a sink's worker to report back.
  virtual void frame() {}
  virtual SinkStatus status() const { return {}; }
};

class Analytics : public Subsystem {
public:
  // Records the event; when `send` is true and collection is on, hands it to every sink.
  void log_event(std::string_view name, bool send);
  const std::vector<LoggedEvent>& events() const { return events_; }
  // Replaces every sink by this one (none when null).
  void set_sink(std::unique_ptr<AnalyticsSink> sink);
  void add_sink(std::unique_ptr<AnalyticsSink> sink);
  std::vector<SinkStatus> sink_status() const;
  // The service's collection switch (the player's analytics choice): while it is off the
  // service discards what it is handed.
  void set_collection_enabled(bool enabled);
  bool collection_enabled() const { return collection_; }
  // While a recorded run plays again its events are a re-run of what was counted when it was
  // played: they are recorded as discarded and reach no sink.
  void set_replay_playing(bool playing) { replay_playing_ = playing; }

  void after_frame(World& world) override;

private:
  std::vector<LoggedEvent> events_;
  std::vector<std::unique_ptr<AnalyticsSink>> sinks_;
  bool collection_ = true;
  bool replay_playing_ = false;
};

Analytics& analytics(World& world);

}  // namespace hm
