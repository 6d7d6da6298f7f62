// What an analytics event costs the frame thread: the service with the local log behind it
// (one line written to the system), and with the upload too while its server hangs, so the
// frame thread's part is the queue alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/desktop/analytics_log.hpp"
#include "platform/desktop/analytics_upload.hpp"
#include "platform/services/analytics.hpp"

namespace {

std::filesystem::path bench_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hm-analytics-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

void BM_AnalyticsEventToTheLocalLog(benchmark::State& state) {
  const auto folder = bench_folder();
  {
    hm::Analytics analytics;
    analytics.add_sink(std::make_unique<hm::AnalyticsLog>(folder, hm::new_session_id()));
    for (auto _ : state) analytics.log_event("game_loadlevel_3", true);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AnalyticsEventToTheLocalLog)->Unit(benchmark::kMicrosecond);

// The upload's server never answers within the run: every event only joins the queue.
void BM_AnalyticsEventToTheUploadQueue(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable released;
  bool done = false;
  {
    hm::UploadSettings settings;
    settings.endpoint = "http://127.0.0.1:9/events";
    settings.timeout_seconds = 0.1;
    settings.max_pending = 10000000;
    hm::AnalyticsUpload upload(settings, "bench", [&](const hm::HttpRequest&) {
      std::unique_lock lock(mutex);
      released.wait(lock, [&] { return done; });
      hm::HttpResponse none;
      none.error = "http://127.0.0.1:9/events: the benchmark's server never answers";
      return none;
    });
    for (auto _ : state) upload.log_event("game_loadlevel_3");
    std::lock_guard lock(mutex);
    done = true;
    released.notify_all();
  }
}
BENCHMARK(BM_AnalyticsEventToTheUploadQueue)->Unit(benchmark::kMicrosecond);

}  // namespace
