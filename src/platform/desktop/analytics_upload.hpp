#pragma once
// The analytics upload: when the setting `analytics.endpoint` names an http(s) address, the
// events the service accepts are sent there in batches, as
//   {"session": "3f…", "events": [{"time": "2026-12-24T23:59:01.123Z", "name": "game_level0"}, …]}
// with a POST of JSON. The requests run on a worker thread of the uploader's own; the frame
// thread only appends to a queue under a short lock, so no frame ever waits for the network.
//
// - A batch goes once `batch_size` events wait, or when the oldest waiting event is
//   `flush_seconds` old.
// - An answer other than 2xx, or no answer, is a failure: the batch stays queued and is tried
//   again after `retry_seconds`, doubling up to `max_retry_seconds`. A failure streak is logged
//   once (a warning naming the address and the reason), its end once.
// - At most `max_pending` events wait; past it the oldest are given up (counted, logged once).
// - While the player's collection switch is off nothing is uploaded; what waits stays queued.
// - At exit one last try sends what waits, bounded by the request timeout; the game never
//   hangs on it (a transport that does not come back in time is left behind).
// Log lines of the worker are written on the frame thread (`frame()`), never on the worker.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/desktop/analytics_log.hpp"
#include "platform/desktop/http_client.hpp"
#include "platform/services/analytics.hpp"

namespace hm {

class Settings;

struct UploadSettings {
  std::string endpoint;  // http:// or https://
  double timeout_seconds = 5;
  std::size_t batch_size = 20;
  double flush_seconds = 10;
  double retry_seconds = 5;
  double max_retry_seconds = 120;
  std::size_t max_pending = 1000;
};

using HttpTransport = std::function<HttpResponse(const HttpRequest&)>;

class AnalyticsUpload : public AnalyticsSink {
public:
  AnalyticsUpload(UploadSettings settings, std::string session, HttpTransport transport = http_fetch);
  ~AnalyticsUpload() override;  // the last try, bounded by the timeout
  AnalyticsUpload(const AnalyticsUpload&) = delete;
  AnalyticsUpload& operator=(const AnalyticsUpload&) = delete;

  void log_event(std::string_view name) override;
  void collection_changed(bool enabled) override;
  void frame() override;
  SinkStatus status() const override;

  struct State;

private:
  std::shared_ptr<State> state_;  // shared with the worker, which may outlive a hung exit
  std::thread worker_;
};

// The uploader the settings ask for: none when `analytics.endpoint` is empty.
std::unique_ptr<AnalyticsUpload> make_analytics_upload(const Settings& settings, std::string session);

}  // namespace hm
