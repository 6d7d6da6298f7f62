#pragma once
// The desktop analytics service's local log: every event the service accepts becomes one JSON
// line in `analytics-events.jsonl` in the user data folder,
//   {"time": "2026-12-24T23:59:01.123Z", "name": "game_level0", "session": "3f…"}
// (the time in UTC to the millisecond; the session a random id made once per run of the app,
// the same on every line of the run). The file is opened at the first event, so a run that
// logs nothing (no consent yet) leaves no file, and appended to; each line goes to the system
// with one write as it is logged, so a crash of the game loses nothing already logged. A log
// that cannot be written gives one warning naming the file; the game goes on and later events
// try again.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/analytics.hpp"

namespace hm {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// "2026-12-24T23:59:01.123Z".
std::string utc_timestamp(std::chrono::system_clock::time_point time);
// 32 random lowercase hexadecimal digits.
std::string new_session_id();

inline constexpr const char* kAnalyticsLogName = "analytics-events.jsonl";

class AnalyticsLog : public AnalyticsSink {
public:
  // An empty folder keeps nothing on disk.
  AnalyticsLog(std::filesystem::path folder, std::string session, WallClock clock = {});
  ~AnalyticsLog() override;
  AnalyticsLog(const AnalyticsLog&) = delete;
  AnalyticsLog& operator=(const AnalyticsLog&) = delete;

  void log_event(std::string_view name) override;
  SinkStatus status() const override;
  const std::filesystem::path& file() const { return file_; }

private:
  bool open_file();
  void failed(const std::string& reason);

  std::filesystem::path file_;
  std::string session_;
  WallClock clock_;
  int fd_ = -1;
  long written_ = 0;
  long lost_ = 0;
  bool warned_ = false;
  std::string problem_;
};

std::unique_ptr<AnalyticsLog> make_analytics_log(std::filesystem::path folder, std::string session);

}  // namespace hm
