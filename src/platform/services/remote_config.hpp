#pragma once
// The remote configuration service as the game sees it: a template of remote values (booleans
// and 64-bit integers by key) fetched from outside, with built-in defaults beneath it.
//
// Requests are asynchronous and give an hm::Task (platform/core/main_thread.hpp):
//   check_dependencies()  whether the service can run here; completes on a worker thread
//   set_defaults(list)    the built-in value and kind of each key, in the order given
//   fetch(expiry)         fetches the template on a worker thread; a fetch within `expiry`
//                         seconds of the last good one is answered from it without a request
//   activate()            makes the last fetched values the active ones; true when it did
// Reads (`get_boolean`, `get_int64`) give the active value of a key, else its default, else
// false / 0. `info()` is the record of the last fetch: success, failure (throttled or error) or
// pending, the throttle's end and the time of the last good fetch.
//
// Where the values come from, in order: the last template fetched and activated in this run
// (server); else the last good template of an earlier run, kept by the backend (cache), which
// the first fetch of a run makes active before it asks the server; else the defaults. A
// template that is not a JSON object changes nothing (a log line names its origin and the parse
// error); a value of the wrong kind for its key (a number where the default is a boolean, text,
// a fraction, a number beyond 64 bits) is logged with its key and the key keeps its previous
// value.
//
// Threads: every request may be made from any thread; the service's state is behind a mutex. The
// work runs on worker threads the service owns; log lines from them go to the frame thread
// through the World's queue. The destructor (the World going away) cancels what is in flight —
// a fetch waiting on a slow server is abandoned at once — and joins every worker. Without a
// backend (tests of other parts) every request completes at once on the calling thread: the
// dependencies are available and there is nothing to fetch (a failure with reason error). A
// backend without a source (the desktop one with no address) also works on the calling thread.
//
// The desktop backend (platform/desktop/desktop_remote_config.hpp) fetches the template over
// HTTP(S) from the settings' address and keeps its cache in the user data folder.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "platform/core/main_thread.hpp"
#include "platform/core/subsystem.hpp"

namespace hm {

class World;

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* dependency_status_name(DependencyStatus status);  // "available", "unavailable_other", …

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };  // Invalid: no failure recorded
const char* last_fetch_status_name(LastFetchStatus status);   // "success", "failure", "pending"
const char* failure_reason_name(FetchFailureReason reason);   // "invalid", "throttled", "error"

struct RemoteConfigInfo {
  LastFetchStatus last_fetch_status = LastFetchStatus::Pending;  // Pending also before any fetch
  FetchFailureReason last_fetch_failure_reason = FetchFailureReason::Invalid;
  std::int64_t throttled_end_time_ms = 0;  // milliseconds since the epoch; 0: not throttled
  std::int64_t fetch_time_ms = 0;          // of the last good fetch; 0: none in this run
};

// "2026-12-24 21:05:09 UTC" for milliseconds since the epoch.
std::string format_utc_time(std::int64_t ms_since_epoch);

// A remote value: a boolean or a 64-bit integer.
using RemoteValue = std::variant<bool, std::int64_t>;
struct RemoteDefault {
  std::string key;
  RemoteValue value;
};

enum class ValueSource { Default, Cache, Server };
const char* value_source_name(ValueSource source);  // "defaults", "cache", "server"

// What a backend's fetch brought back.
struct TemplateFetch {
  enum class Outcome { Fetched, Failed, Throttled };
  Outcome outcome = Outcome::Failed;
  std::string text;                 // Fetched: the template as it came
  std::string origin;               // where it came from or was asked, for log lines (the address)
  std::string error;                // Failed: what went wrong, naming the address
  std::int64_t retry_after_ms = 0;  // Throttled: when fetching may resume (ms since the epoch)
};

struct CachedTemplate {
  std::string text;
  std::string origin;  // the file, for log lines
};

// The service's outside half. Every call comes from a worker thread of the service (a cache
// read and a fetch may overlap a dependency check), so an implementation keeps its own state
// thread-safe.
class RemoteConfigBackend {
public:
  virtual ~RemoteConfigBackend() = default;
  // False when there is nowhere to fetch from (no address set): nothing then waits on the
  // outside, and the service does the requests at once on the calling thread, so a run without
  // an address is as frame-exact as one without a backend.
  virtual bool has_source() const { return true; }
  virtual DependencyStatus check_dependencies() { return DependencyStatus::Available; }
  // Blocks until the template came or the fetch failed; gives up soon after `cancel` turns true.
  virtual TemplateFetch fetch(const std::atomic<bool>& cancel) = 0;
  // The template kept by an earlier run; none without one. A cache that cannot be read sets
  // `error` (naming the file).
  virtual std::optional<CachedTemplate> load_cache(std::string& /*error*/) { return std::nullopt; }
  // Keeps `text` for later runs; returns what went wrong, or an empty text.
  virtual std::string store_cache(const std::string& /*text*/) { return ""; }
};

// What the run did, for tests and the state dump.
struct RemoteConfigRecord {
  std::optional<DependencyStatus> dependency_status;  // the last check's result
  int fetch_requests = 0;                             // fetches that reached the backend
  int activations = 0;                                // activations that changed the values
  ValueSource source = ValueSource::Default;          // of the active values
  std::string origin;                                 // their address or file; empty for defaults
  std::map<std::string, int, std::less<>> reads;      // typed reads by key
};

class RemoteConfig : public Subsystem {
public:
  RemoteConfig();
  ~RemoteConfig() override;

  void set_backend(std::unique_ptr<RemoteConfigBackend> backend);
  bool has_backend() const;
  // Where log lines of the workers go; hm::remote_config(world) binds the World's queue.
  void bind(std::weak_ptr<MainThreadQueue> main);
  std::weak_ptr<MainThreadQueue> main_thread() const;

  Task<DependencyStatus> check_dependencies();
  Task<bool> set_defaults(std::vector<RemoteDefault> defaults);
  Task<bool> fetch(std::int64_t cache_expiration_seconds);
  Task<bool> activate();

  bool get_boolean(std::string_view key);
  std::int64_t get_int64(std::string_view key);
  // The active value, else the default; none when the key is unknown to both.
  std::optional<RemoteValue> value(std::string_view key) const;
  ValueSource source_of(std::string_view key) const;
  // Every key with a default (in their order), then any other active key (sorted).
  std::vector<std::string> keys() const;

  RemoteConfigInfo info() const;
  RemoteConfigRecord record() const;
  // Work in flight on a worker thread (tests wait for it to end).
  bool busy() const;

private:
  struct Values {
    std::map<std::string, RemoteValue, std::less<>> values;
    ValueSource source = ValueSource::Default;
    std::string origin;
  };

  // Runs `work` on a new worker, or refuses (false) while shutting down.
  bool spawn(std::function<void()> work);
  // The backend, and whether its requests run here rather than on a worker.
  std::shared_ptr<RemoteConfigBackend> backend(bool& here) const;
  void run_fetch(Task<bool> task, std::int64_t cache_expiration_seconds);
  void load_cache_once();
  // The template `text` from `origin` as values over `previous`; none when it does not parse.
  std::optional<std::map<std::string, RemoteValue, std::less<>>> parse_template(
      const std::string& text, const std::string& origin, const std::map<std::string, RemoteValue, std::less<>>& previous);
  void post_log(int level, std::string text);
  std::string serialise(const std::map<std::string, RemoteValue, std::less<>>& values) const;
  std::optional<RemoteValue> value_locked(std::string_view key) const;

  mutable std::mutex mutex_;
  std::mutex cache_mutex_;
  std::shared_ptr<RemoteConfigBackend> backend_;
  std::weak_ptr<MainThreadQueue> main_;
  std::vector<RemoteDefault> defaults_;
  Values active_;
  std::optional<Values> fetched_;
  bool cache_loaded_ = false;
  RemoteConfigInfo info_;
  RemoteConfigRecord record_;

  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::mutex workers_mutex_;
  std::vector<Worker> workers_;
  bool closing_ = false;
  std::atomic<bool> cancel_{false};
  std::atomic<int> in_flight_{0};
};

// The World's remote configuration, bound to its frame-thread queue.
RemoteConfig& remote_config(World& world);

}  // namespace hm
