/*
 * Queues events in memory and posts them as JSON batches from a worker thread. The owner and the
 * worker share one State: log_event, collection_changed and the destructor change it under its
 * mutex and signal wake, while run works out when the next batch is due and calls send. Events
 * leave the queue after a successful answer or when overflow pushes them out. The worker leaves
 * its log lines in notes, which frame and the destructor write out. On destruction run may make
 * one last send before it sets done.
 */
#include "platform/desktop/analytics_upload.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/settings.hpp"

namespace hm {
namespace {

using Steady = std::chrono::steady_clock;

std::chrono::nanoseconds seconds_of(double s) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(s));
}

// Carries two clocks: time is the wall-clock text that is sent, queued the steady time that
// flush_seconds counts from, so a change of the system clock does not move a batch.
struct Waiting {
  std::uint64_t seq = 0;
  std::string time;
  std::string name;
  Steady::time_point queued;
};

struct Note {
  log::Level level;
  std::string text;
};

}  // namespace

// The mutex guards what changes after construction. settings, session and transport are set before
// the worker starts and only read afterwards, so send can use them while unlocked.
struct AnalyticsUpload::State {
  UploadSettings settings;
  std::string session;
  HttpTransport transport;

  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<Waiting> pending;
  std::uint64_t next_seq = 1;
  bool collection = true;
  bool stopping = false;
  bool done = false;
  Steady::time_point stop_by;
  Steady::time_point retry_at;
  std::chrono::nanoseconds retry_delay{};
  bool failing = false;
  bool overflowing = false;
  long delivered = 0;
  long lost = 0;
  std::string problem;
  std::vector<Note> notes;  // for the frame thread to log

  // Sends up to `limit` of the oldest waiting events; the lock is let go during the request.
  // `at_exit`: the last try, after which nothing is kept.
  void send(std::unique_lock<std::mutex>& lock, std::size_t limit, double timeout, bool at_exit = false) {
    // Needs the lock held, a queue that is not empty and a limit of at least 1; otherwise
    // pending[count - 1] below is out of range.
    const std::size_t count = std::min(limit, pending.size());
    nlohmann::ordered_json body;
    body["session"] = session;
    body["events"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < count; ++i) body["events"].push_back({{"time", pending[i].time}, {"name", pending[i].name}});
    const std::uint64_t last = pending[count - 1].seq;
    HttpRequest request;
    request.url = settings.endpoint;
    request.method = "POST";
    request.body = body.dump();
    request.content_type = "application/json";
    request.timeout_seconds = timeout;
    lock.unlock();
    HttpResponse response;
    // An exception leaving the worker's thread function would end the program, so its text becomes
    // the response's error.
    try {
      response = transport(request);
    } catch (const std::exception& e) {
      response.error = settings.endpoint + ": " + e.what();
    }
    lock.lock();
    if (response.ok && response.status >= 200 && response.status < 300) {
      // The queue may have given up its oldest meanwhile (overflow, counted as lost): drop what
      // is left of this batch.
      while (!pending.empty() && pending.front().seq <= last) {
        // With events 1 to 20 sent and 1 to 3 dropped meanwhile, this removes 4 to 20 and adds 17
        // to delivered.
        pending.pop_front();
        ++delivered;
      }
      problem.clear();
      retry_delay = seconds_of(settings.retry_seconds);
      retry_at = Steady::now();
      if (failing) notes.push_back({log::Level::Info, "analytics upload: " + settings.endpoint + " takes events again"});
      failing = false;
      return;
    }
    problem = response.ok            ? settings.endpoint + ": answered HTTP " + std::to_string(response.status)
              : response.error.empty() ? settings.endpoint + ": no answer"
                                       : response.error;
    retry_at = Steady::now() + retry_delay;
    // With the defaults the waits run 5, 10, 20, 40, 80 and then 120 seconds; a success sets the
    // delay back to 5.
    retry_delay = std::min(retry_delay * 2, seconds_of(settings.max_retry_seconds));
    if (at_exit) {
      notes.push_back({log::Level::Warning, "analytics upload failed at exit: " + problem + "; " +
                                                std::to_string(pending.size()) + " events were not uploaded"});
    } else if (!failing) {
      notes.push_back({log::Level::Warning, "analytics upload failed: " + problem + "; the events are kept for the next try"});
    }
    failing = true;
  }

  void run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (!collection || pending.empty()) {
        // Needs no deadline, as each change that could end this wait notifies; the loop checks
        // again after a spurious wake.
        wake.wait(lock);
        continue;
      }
      // A full batch is given the earliest possible time, so only retry_at can hold it back.
      // Otherwise, with the default flush, an event queued at second 100 is due at 110, or at 115
      // if retry_at is 115.
      const Steady::time_point full_at =
          pending.size() >= settings.batch_size ? Steady::time_point::min() : pending.front().queued + seconds_of(settings.flush_seconds);
      const Steady::time_point due = std::max(full_at, retry_at);
      if (Steady::now() < due) {
        wake.wait_until(lock, due);
        continue;
      }
      send(lock, settings.batch_size, settings.timeout_seconds);
    }
    // The last try: everything that waits, in one request, within what is left of the time.
    const double left = std::chrono::duration<double>(stop_by - Steady::now()).count();
    // If a running request used 3 of the 5 seconds after the stop, this one gets 2; with 50
    // milliseconds or less left it is not started.
    if (collection && !pending.empty() && left > 0.05) send(lock, pending.size(), std::min(left, settings.timeout_seconds), true);
    done = true;
    wake.notify_all();
  }

  void flush_notes() {
    std::vector<Note> out;
    {
      std::lock_guard lock(mutex);
      out.swap(notes);
    }
    for (const Note& note : out) {
      if (note.level == log::Level::Info) {
        log::info(note.text);
      } else {
        log::warning(note.text);
      }
    }
  }
};

AnalyticsUpload::AnalyticsUpload(UploadSettings settings, std::string session, HttpTransport transport)
    : state_(std::make_shared<State>()) {
  state_->settings = std::move(settings);
  // A batch size of 0 becomes 1, as send needs, and the queue must hold a full batch or the size
  // trigger could never fire.
  state_->settings.batch_size = std::max<std::size_t>(state_->settings.batch_size, 1);
  state_->settings.max_pending = std::max(state_->settings.max_pending, state_->settings.batch_size);
  state_->session = std::move(session);
  state_->transport = transport ? std::move(transport) : HttpTransport(http_fetch);
  state_->retry_delay = seconds_of(state_->settings.retry_seconds);
  state_->retry_at = Steady::now();
  // Started last, because run reads the state at once.
  worker_ = std::thread([state = state_] { state->run(); });
}

AnalyticsUpload::~AnalyticsUpload() {
  std::unique_lock lock(state_->mutex);
  state_->stopping = true;
  // A request under way runs out within its timeout, the last try within what is left of it.
  state_->stop_by = Steady::now() + seconds_of(state_->settings.timeout_seconds);
  state_->wake.notify_all();
  // Waiting releases the mutex, which the worker needs in order to finish.
  state_->wake.wait_until(lock, state_->stop_by + std::chrono::milliseconds(500), [this] { return state_->done; });
  const bool finished = state_->done;
  const std::size_t left = state_->pending.size();
  lock.unlock();
  // A worker that has finished is joined; one still in a request that does not come back is
  // left to end on its own (it keeps its state alive).
  if (finished) {
    worker_.join();
  } else {
    worker_.detach();
  }
  state_->flush_notes();
  if (!finished) {
    log::warning("analytics upload: " + state_->settings.endpoint + " did not answer in time at exit; " +
                 std::to_string(left) + " events were not uploaded");
  }
}

void AnalyticsUpload::log_event(std::string_view name) {
  const std::string time = utc_timestamp(std::chrono::system_clock::now());
  std::lock_guard lock(state_->mutex);
  State& s = *state_;
  if (s.pending.size() >= s.settings.max_pending) {
    s.pending.pop_front();
    ++s.lost;
    if (!s.overflowing) {
      s.notes.push_back({log::Level::Warning, "analytics upload: more than " + std::to_string(s.settings.max_pending) +
                                                  " events wait for " + s.settings.endpoint + "; the oldest are given up"});
    }
    s.overflowing = true;
  } else if (s.pending.size() + 1 < s.settings.max_pending) {
    // With room for 1000, the flag clears only if at most 998 wait before the new event, so a
    // queue hovering at the limit does not warn again and again.
    s.overflowing = false;
  }
  s.pending.push_back({s.next_seq++, time, std::string(name), Steady::now()});
  s.wake.notify_all();
}

void AnalyticsUpload::collection_changed(bool enabled) {
  std::lock_guard lock(state_->mutex);
  state_->collection = enabled;
  state_->wake.notify_all();
}

void AnalyticsUpload::frame() { state_->flush_notes(); }

SinkStatus AnalyticsUpload::status() const {
  std::lock_guard lock(state_->mutex);
  // pending still includes a batch whose request is under way.
  return {.kind = "upload",
          .where = state_->settings.endpoint,
          .delivered = state_->delivered,
          .pending = static_cast<long>(state_->pending.size()),
          .lost = state_->lost,
          .problem = state_->problem};
}

std::unique_ptr<AnalyticsUpload> make_analytics_upload(const Settings& settings, std::string session) {
  UploadSettings upload;
  upload.endpoint = settings.text("analytics.endpoint");
  if (upload.endpoint.empty()) return nullptr;
  return std::make_unique<AnalyticsUpload>(std::move(upload), std::move(session));
}

}  // namespace hm
