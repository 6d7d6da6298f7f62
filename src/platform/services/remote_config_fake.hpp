#pragma once
// A test fake for the remote configuration's backend: it serves the template text the test
// gives (or fails, or throttles), keeps a cache in memory and counts what it was asked. The
// service calls it from worker threads, so every field is behind a mutex; the test changes it
// through the setters, also while the service runs.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/services/remote_config.hpp"

namespace hm {

class FakeRemoteConfigBackend : public RemoteConfigBackend {
public:
  static constexpr const char* kOrigin = "fake://template";
  static constexpr const char* kCacheOrigin = "fake://cache";

  // The next fetches bring `text` (any text: a malformed one too).
  void serve(std::string text) {
    std::lock_guard lock(mutex_);
    template_ = std::move(text);
    throttle_until_ms_ = 0;
  }
  // The next fetches fail with `error`.
  void go_offline(std::string error = "fake://template: no network") {
    std::lock_guard lock(mutex_);
    template_.reset();
    error_ = std::move(error);
    throttle_until_ms_ = 0;
  }
  // The next fetches are refused until `until_ms` (milliseconds since the epoch).
  void throttle(std::int64_t until_ms) {
    std::lock_guard lock(mutex_);
    throttle_until_ms_ = until_ms;
  }
  void set_dependency_status(DependencyStatus status) {
    std::lock_guard lock(mutex_);
    status_ = status;
  }
  // Each dependency check first waits this long.
  void set_check_delay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    check_delay_ = delay;
  }
  // Each fetch first waits this long (or until cancelled).
  void set_fetch_delay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
  }
  void set_cache(std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    cache_ = std::move(text);
  }
  std::optional<std::string> cache() const {
    std::lock_guard lock(mutex_);
    return cache_;
  }
  int fetches() const {
    std::lock_guard lock(mutex_);
    return fetches_;
  }
  int dependency_checks() const {
    std::lock_guard lock(mutex_);
    return checks_;
  }

  DependencyStatus check_dependencies() override {
    std::chrono::milliseconds delay;
    {
      std::lock_guard lock(mutex_);
      ++checks_;
      delay = check_delay_;
    }
    std::this_thread::sleep_for(delay);
    std::lock_guard lock(mutex_);
    return status_;
  }

  TemplateFetch fetch(const std::atomic<bool>& cancel) override {
    std::chrono::milliseconds delay;
    {
      std::lock_guard lock(mutex_);
      ++fetches_;
      delay = delay_;
    }
    const auto until = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < until && !cancel) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::lock_guard lock(mutex_);
    TemplateFetch answer;
    answer.origin = kOrigin;
    if (throttle_until_ms_ > 0) {
      answer.outcome = TemplateFetch::Outcome::Throttled;
      answer.retry_after_ms = throttle_until_ms_;
    } else if (template_) {
      answer.outcome = TemplateFetch::Outcome::Fetched;
      answer.text = *template_;
    } else {
      answer.error = error_;
    }
    return answer;
  }

  std::optional<CachedTemplate> load_cache(std::string& /*error*/) override {
    std::lock_guard lock(mutex_);
    if (!cache_) return std::nullopt;
    return CachedTemplate{*cache_, kCacheOrigin};
  }

  std::string store_cache(const std::string& text) override {
    std::lock_guard lock(mutex_);
    cache_ = text;
    return "";
  }

private:
  mutable std::mutex mutex_;
  std::optional<std::string> template_;
  std::string error_ = "fake://template: no network";
  std::int64_t throttle_until_ms_ = 0;
  DependencyStatus status_ = DependencyStatus::Available;
  std::chrono::milliseconds delay_{0};
  std::chrono::milliseconds check_delay_{0};
  std::optional<std::string> cache_;
  int fetches_ = 0;
  int checks_ = 0;
};

}  // namespace hm
