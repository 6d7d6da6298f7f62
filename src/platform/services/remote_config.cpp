/*
 * Serves named booleans and whole numbers from three layers: the game's defaults, values cached by
 * an earlier run, and a template fetched from the backend. fetch() checks a template and sets it
 * aside; readers see it only after activate() makes it the active set. A backend with a source of
 * its own is called on worker threads, otherwise the work is done inside the call. mutex_ guards
 * the values, info and record, and is released before the backend is called, a line is logged or a
 * task is completed. Log lines from workers travel through the main-thread queue.
 */
#include "platform/services/remote_config.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace hm {
namespace {

// Wall-clock time, since it is compared with the backend's retry time and shown as a date.
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

const char* kind_name(const RemoteValue& value) { return std::holds_alternative<bool>(value) ? "a boolean" : "a whole number"; }

// A JSON value shown in a log line: short, one line.
std::string shown(const nlohmann::json& value) {
  std::string text = value.dump();
  // Up to 60 bytes stay whole; 61 or more become the first 57 and three dots, 60 in all.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

// The JSON value as a remote value, when it is a boolean or a whole number that fits 64 bits.
std::optional<RemoteValue> remote_value_of(const nlohmann::json& value) {
  if (value.is_boolean()) return RemoteValue(value.get<bool>());
  // The library counts unsigned numbers as integers too and parses 5 as unsigned, so this line
  // takes the negative ones and the next block the rest.
  if (value.is_number_integer() && !value.is_number_unsigned()) return RemoteValue(value.get<std::int64_t>());
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // 9223372036854775807 still fits; one more would turn negative in the cast, so it yields no
    // value. Fractions, even 3.0, yield none either.
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return RemoteValue(static_cast<std::int64_t>(u));
    }
  }
  return std::nullopt;
}

enum LogLevel { kInfo, kWarning, kError };

}  // namespace

const char* dependency_status_name(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "available";
    case DependencyStatus::UnavailableDisabled: return "unavailable_disabled";
    case DependencyStatus::UnavailableInvalid: return "unavailable_invalid";
    case DependencyStatus::UnavailableMissing: return "unavailable_missing";
    case DependencyStatus::UnavailablePermission: return "unavailable_permission";
    case DependencyStatus::UnavailableUpdateRequired: return "unavailable_update_required";
    case DependencyStatus::UnavailableUpdating: return "unavailable_updating";
    case DependencyStatus::UnavailableOther: return "unavailable_other";
  }
  return "unavailable_other";
}

const char* last_fetch_status_name(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "success";
    case LastFetchStatus::Failure: return "failure";
    case LastFetchStatus::Pending: return "pending";
  }
  return "pending";
}

const char* failure_reason_name(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Invalid: return "invalid";
    case FetchFailureReason::Throttled: return "throttled";
    case FetchFailureReason::Error: return "error";
  }
  return "invalid";
}

const char* value_source_name(ValueSource source) {
  switch (source) {
    case ValueSource::Default: return "defaults";
    case ValueSource::Cache: return "cache";
    case ValueSource::Server: return "server";
  }
  return "defaults";
}

std::string format_utc_time(std::int64_t ms_since_epoch) {
  // Drops the milliseconds: 1500 gives "1970-01-01 00:00:01 UTC".
  const std::time_t seconds = static_cast<std::time_t>(ms_since_epoch / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

RemoteConfig::RemoteConfig() = default;

RemoteConfig::~RemoteConfig() {
  // Set before joining, so a worker about to start a backend call gives up and a running fetch can
  // see it through the flag it was handed.
  cancel_ = true;
  for (;;) {
    std::vector<Worker> joining;
    {
      std::lock_guard lock(workers_mutex_);
      closing_ = true;
      joining.swap(workers_);
    }
    if (joining.empty()) break;
    // Joined without workers_mutex_: a worker that is completing a task may run code that calls
    // spawn(), which needs that mutex to be refused. The next pass finds the list empty and ends
    // the loop.
    for (Worker& worker : joining) worker.thread.join();
  }
}

void RemoteConfig::set_backend(std::unique_ptr<RemoteConfigBackend> backend) {
  std::lock_guard lock(mutex_);
  backend_ = std::move(backend);
}

bool RemoteConfig::has_backend() const {
  std::lock_guard lock(mutex_);
  return backend_ != nullptr;
}

void RemoteConfig::bind(std::weak_ptr<MainThreadQueue> main) {
  std::lock_guard lock(mutex_);
  main_ = std::move(main);
}

std::weak_ptr<MainThreadQueue> RemoteConfig::main_thread() const {
  std::lock_guard lock(mutex_);
  return main_;
}

void RemoteConfig::post_log(int level, std::string text) {
  // Takes mutex_ through main_thread(), so callers must not hold it. With the queue unbound or
  // gone, the line is dropped.
  const std::shared_ptr<MainThreadQueue> queue = main_thread().lock();
  if (!queue) return;
  queue->post([level, text = std::move(text)] {
    if (level == kError) {
      log::error(text);
    } else if (level == kWarning) {
      log::warning(text);
    } else {
      log::info(text);
    }
  });
}

// Runs `work` on a new thread. False means the service is closing and the work will not run, so
// the caller has to settle its task itself.
bool RemoteConfig::spawn(std::function<void()> work) {
  std::lock_guard lock(workers_mutex_);
  if (closing_) return false;
  // Threads that ended since the last request are joined here, so they do not pile up.
  std::erase_if(workers_, [](Worker& w) {
    if (!w.finished->load()) return false;
    // The flag is the last thing a worker sets, so this join waits only for the thread to exit,
    // even though the mutex is held.
    w.thread.join();
    return true;
  });
  auto finished = std::make_shared<std::atomic<bool>>(false);
  // Raised before the thread starts, so busy() is true by the time the caller gets its task back.
  ++in_flight_;
  workers_.push_back({std::thread([this, work = std::move(work), finished] {
                        work();
                        --in_flight_;
                        finished->store(true);
                      }),
                      finished});
  return true;
}

bool RemoteConfig::busy() const { return in_flight_.load() > 0; }

// Returns a shared copy, which keeps the backend alive for a worker even if set_backend() replaces
// it meanwhile. `here` comes back true when there is no backend or it has no source, meaning the
// answer can be given on the calling thread.
std::shared_ptr<RemoteConfigBackend> RemoteConfig::backend(bool& here) const {
  std::lock_guard lock(mutex_);
  here = !backend_ || !backend_->has_source();
  return backend_;
}

Task<DependencyStatus> RemoteConfig::check_dependencies() {
  Task<DependencyStatus> task;
  bool here = false;
  const std::shared_ptr<RemoteConfigBackend> backend_now = backend(here);
  // Shared by both paths. The status is recorded first and the task completed after the lock is
  // released, so a continuation finds the record up to date and may call the service.
  auto finish = [this, task](DependencyStatus status) {
    {
      std::lock_guard lock(mutex_);
      record_.dependency_status = status;
    }
    task.complete(status);
  };
  if (here) {
    // Without a backend there is nothing to depend on, so the answer is Available.
    finish(backend_now ? backend_now->check_dependencies() : DependencyStatus::Available);
    return task;
  }
  if (!spawn([this, backend_now, finish] {
        finish(cancel_ ? DependencyStatus::UnavailableOther : backend_now->check_dependencies());
      })) {
    task.cancel();
  }
  return task;
}

Task<bool> RemoteConfig::set_defaults(std::vector<RemoteDefault> defaults) {
  {
    std::lock_guard lock(mutex_);
    // Replaces the whole list. Values already active are not checked again against the new types.
    defaults_ = std::move(defaults);
  }
  Task<bool> task;
  task.complete(true);
  return task;
}

Task<bool> RemoteConfig::fetch(std::int64_t cache_expiration_seconds) {
  Task<bool> task;
  bool here = false;
  const std::shared_ptr<RemoteConfigBackend> backend_now = backend(here);
  {
    std::lock_guard lock(mutex_);
    // Set before any work starts, because run_fetch() may finish inside this call and must have
    // the last word on the status.
    info_.last_fetch_status = LastFetchStatus::Pending;
  }
  auto refuse = [&] {
    {
      std::lock_guard lock(mutex_);
      info_.last_fetch_status = LastFetchStatus::Failure;
      info_.last_fetch_failure_reason = FetchFailureReason::Error;
    }
  };
  if (!backend_now) {
    refuse();
    task.fail();
  } else if (here) {
    // The task is already settled when it is returned on this path.
    run_fetch(task, cache_expiration_seconds);
  } else if (!spawn([this, task, cache_expiration_seconds] { run_fetch(task, cache_expiration_seconds); })) {
    refuse();
    task.cancel();
  }
  return task;
}

void RemoteConfig::load_cache_once() {
  // A second fetch waits here until the first has read the cache.
  std::lock_guard loading(cache_mutex_);
  std::shared_ptr<RemoteConfigBackend> backend;
  {
    std::lock_guard lock(mutex_);
    if (cache_loaded_) return;
    // Set before reading, so a missing or broken cache is not tried again by later fetches.
    cache_loaded_ = true;
    backend = backend_;
  }
  std::string error;
  const std::optional<CachedTemplate> cached = backend->load_cache(error);
  if (!error.empty()) post_log(kWarning, "remote configuration: " + error + "; the defaults stay until a fetch succeeds");
  if (!cached) return;
  std::map<std::string, RemoteValue, std::less<>> previous;
  // The cached text passes the same checks as a fetched one, with no previous values: a key of the
  // wrong type is left out and its default applies.
  const auto values = parse_template(cached->text, cached->origin, previous);
  if (!values) return;
  std::lock_guard lock(mutex_);
  // A fetch of this run that was activated meanwhile wins over an earlier run's values.
  if (active_.source != ValueSource::Default) return;
  active_ = {*values, ValueSource::Cache, cached->origin};
  record_.source = ValueSource::Cache;
  record_.origin = cached->origin;
}

// Turns a template's text into checked values. Text that is not a JSON object rejects the whole
// template; a single bad key costs only that key. It takes mutex_ itself, here and when logging,
// so it must be called without it.
std::optional<std::map<std::string, RemoteValue, std::less<>>> RemoteConfig::parse_template(
    const std::string& text, const std::string& origin, const std::map<std::string, RemoteValue, std::less<>>& previous) {
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    post_log(kError, "remote template " + origin + " does not parse (" + e.what() + "); nothing changed");
    return std::nullopt;
  }
  if (!parsed.is_object()) {
    post_log(kError, "remote template " + origin + " is not a JSON object of keys and values (it is " +
                         std::string(parsed.type_name()) + "); nothing changed");
    return std::nullopt;
  }
  std::vector<RemoteDefault> defaults;
  {
    std::lock_guard lock(mutex_);
    // Copied, so the loop below can log, which needs mutex_, and so set_defaults() can run
    // meanwhile.
    defaults = defaults_;
  }
  auto default_of = [&](const std::string& key) -> const RemoteValue* {
    for (const RemoteDefault& d : defaults) {
      if (d.key == key) return &d.value;
    }
    return nullptr;
  };
  std::map<std::string, RemoteValue, std::less<>> values;
  for (const auto& [key, json_value] : parsed.items()) {
    const std::optional<RemoteValue> value = remote_value_of(json_value);
    const RemoteValue* fallback = default_of(key);
    // The index is the type held: with a default of true, a template value of 1 is a whole number
    // and is refused, not converted.
    if (fallback && value && value->index() == fallback->index()) {
      values[key] = *value;
      continue;
    }
    if (!fallback && value) {
      // A key this version has no default for: kept, so a reader that knows it finds it.
      values[key] = *value;
      // Skipped while no defaults are set, since each usable key would then be reported.
      if (!defaults.empty()) post_log(kInfo, "remote template " + origin + ": key \"" + key + "\" is not one this version uses");
      continue;
    }
    const std::string wanted = fallback ? kind_name(*fallback) : "a boolean or a whole number";
    std::string kept = "its default";
    // With a default of 3, a previous 5 and a template value of true, the key stays 5. Without a
    // previous value it is left out, and readers fall through to the default 3.
    if (const auto it = previous.find(key); it != previous.end()) {
      values[key] = it->second;
      kept = "its previous value";
    }
    post_log(kWarning, "remote template " + origin + ": key \"" + key + "\" should be " + wanted + ", got " +
                           shown(json_value) + "; keeping " + kept);
  }
  return values;
}

// Writes the checked values, not the text received, so refused entries do not reach the cache. The
// map keeps the keys sorted.
std::string RemoteConfig::serialise(const std::map<std::string, RemoteValue, std::less<>>& values) const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values) {
    std::visit([&](const auto& v) { out[key] = v; }, value);
  }
  return out.dump(2) + "\n";
}

// Does one fetch from start to finish, on a worker or inside fetch(), and settles the task on each
// path out. The result goes to fetched_, never straight to the active values.
void RemoteConfig::run_fetch(Task<bool> task, std::int64_t cache_expiration_seconds) {
  // Comes before the early exits, so the cached values are loaded even when this fetch is
  // throttled.
  load_cache_once();
  std::shared_ptr<RemoteConfigBackend> backend;
  const std::int64_t now = now_ms();
  enum class Early { None, Throttled, Young } early = Early::None;
  {
    std::lock_guard lock(mutex_);
    backend = backend_;
    // An earlier request to wait is still running; it is honoured whatever cache age the caller
    // accepts.
    if (info_.throttled_end_time_ms > now) {
      info_.last_fetch_status = LastFetchStatus::Failure;
      info_.last_fetch_failure_reason = FetchFailureReason::Throttled;
      early = Early::Throttled;
    } else if (cache_expiration_seconds > 0 && info_.fetch_time_ms > 0 &&
               now - info_.fetch_time_ms < cache_expiration_seconds * 1000) {
      info_.last_fetch_status = LastFetchStatus::Success;  // the last good fetch is young enough
      early = Early::Young;
    } else {
      ++record_.fetch_requests;
    }
  }
  // Completed outside the lock: a continuation may call the service.
  if (early == Early::Throttled) {
    task.fail();
    return;
  }
  if (early == Early::Young) {
    task.complete(true);
    return;
  }
  if (cancel_) {
    task.cancel();
    return;
  }
  const TemplateFetch answer = backend->fetch(cancel_);
  // Checked again because the backend call may have taken long; an answer that arrives during
  // closing is thrown away.
  if (cancel_) {
    task.cancel();
    return;
  }
  if (answer.outcome == TemplateFetch::Outcome::Throttled) {
    {
      std::lock_guard lock(mutex_);
      info_.last_fetch_status = LastFetchStatus::Failure;
      info_.last_fetch_failure_reason = FetchFailureReason::Throttled;
      // A point in time, not a length: later fetches compare it with now_ms().
      info_.throttled_end_time_ms = answer.retry_after_ms;
    }
    post_log(kWarning, "remote configuration: " + answer.origin + " asks to wait until " + format_utc_time(answer.retry_after_ms));
    task.fail();
    return;
  }
  std::optional<std::map<std::string, RemoteValue, std::less<>>> values;
  if (answer.outcome == TemplateFetch::Outcome::Failed) {
    post_log(kWarning, "remote configuration: " + answer.error + "; the stored values stay");
  } else {
    std::map<std::string, RemoteValue, std::less<>> previous;
    {
      std::lock_guard lock(mutex_);
      // The active values serve as the fallback for bad keys, not those of a fetch still waiting
      // to be activated.
      previous = active_.values;
    }
    values = parse_template(answer.text, answer.origin, previous);
  }
  // A failed request and an unusable template end alike. fetched_ is left alone, so an earlier
  // fetch can still be activated.
  if (!values) {
    {
      std::lock_guard lock(mutex_);
      info_.last_fetch_status = LastFetchStatus::Failure;
      info_.last_fetch_failure_reason = FetchFailureReason::Error;
    }
    task.fail();
    return;
  }
  // Stored at fetch time, whether or not activate() follows. A failure here only warns; the fetch
  // still succeeds for this run.
  const std::string error = backend->store_cache(serialise(*values));
  if (!error.empty()) post_log(kWarning, "remote configuration: " + error);
  {
    std::lock_guard lock(mutex_);
    fetched_ = Values{*values, ValueSource::Server, answer.origin};
    info_.last_fetch_status = LastFetchStatus::Success;
    // Resets the reason after a success, so an old failure does not linger beside it.
    info_.last_fetch_failure_reason = FetchFailureReason::Invalid;
    info_.fetch_time_ms = now_ms();
  }
  task.complete(true);
}

// Makes the last fetched values the active ones and reports whether there were any: a second call
// without a new fetch gives false. The set is replaced, not merged, so with {a: 1, b: 2} active
// and {a: 3} fetched, b goes back to its default.
Task<bool> RemoteConfig::activate() {
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    if (fetched_) {
      active_ = std::move(*fetched_);
      fetched_.reset();
      record_.source = active_.source;
      record_.origin = active_.origin;
      ++record_.activations;
      changed = true;
    }
  }
  Task<bool> task;
  task.complete(changed);
  return task;
}

// The caller must hold mutex_. An active value hides the default of the same key.
std::optional<RemoteValue> RemoteConfig::value_locked(std::string_view key) const {
  if (const auto it = active_.values.find(key); it != active_.values.end()) return it->second;
  for (const RemoteDefault& d : defaults_) {
    if (d.key == key) return d.value;
  }
  return std::nullopt;
}

std::optional<RemoteValue> RemoteConfig::value(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return value_locked(key);
}

// Reads a whole number as true unless it is zero, and an unknown key as false. The read is counted
// even when the key is unknown.
bool RemoteConfig::get_boolean(std::string_view key) {
  std::lock_guard lock(mutex_);
  ++record_.reads[std::string(key)];
  const std::optional<RemoteValue> v = value_locked(key);
  if (!v) return false;
  if (const bool* b = std::get_if<bool>(&*v)) return *b;
  return std::get<std::int64_t>(*v) != 0;
}

std::int64_t RemoteConfig::get_int64(std::string_view key) {
  std::lock_guard lock(mutex_);
  ++record_.reads[std::string(key)];
  const std::optional<RemoteValue> v = value_locked(key);
  if (!v) return 0;
  // The mirror of get_boolean(): true reads as 1, false as 0, an unknown key as 0.
  if (const bool* b = std::get_if<bool>(&*v)) return *b ? 1 : 0;
  return std::get<std::int64_t>(*v);
}

ValueSource RemoteConfig::source_of(std::string_view key) const {
  std::lock_guard lock(mutex_);
  // An unknown key also reports Default, so this does not tell whether the key exists.
  return active_.values.contains(key) ? active_.source : ValueSource::Default;
}

std::vector<std::string> RemoteConfig::keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const RemoteDefault& d : defaults_) out.push_back(d.key);
  for (const auto& [key, value] : active_.values) {
    // Defaults keep their own order; keys found only among the active values follow, sorted, and
    // none of them repeats a default.
    if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
  }
  return out;
}

RemoteConfigInfo RemoteConfig::info() const {
  // A copy, because a worker may change the original as soon as the lock is released.
  std::lock_guard lock(mutex_);
  return info_;
}

RemoteConfigRecord RemoteConfig::record() const {
  std::lock_guard lock(mutex_);
  return record_;
}

RemoteConfig& remote_config(World& world) {
  RemoteConfig& service = world.system<RemoteConfig>();
  // Binds the log queue on first use, or again once the bound one is gone. Until then lines from
  // post_log() are lost, so reach the service through this function.
  if (service.main_thread().expired()) service.bind(main_thread(world).queue());
  return service;
}

}  // namespace hm
