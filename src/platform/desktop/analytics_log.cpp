/*
 * Appends each event as one JSON line to a file in a given folder and counts the lines written and
 * lost. log_event builds the line, has open_file open the descriptor when none is held, and writes
 * it; errors go through failed, which counts the loss and warns once. After a failed write the
 * descriptor is closed, so the next event starts with a fresh open. status reports the counters
 * and the last problem, which a later successful write clears.
 */
#include "platform/desktop/analytics_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/core/log.hpp"

namespace hm {

std::string utc_timestamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto since_epoch = time.time_since_epoch();
  // Rounding down rather than toward zero keeps the milliseconds between 0 and 999 before 1970
  // too: one millisecond before the epoch is second -1 plus 999, printed as
  // 1969-12-31T23:59:59.999Z.
  const auto whole = floor<seconds>(since_epoch);
  const auto millis = duration_cast<milliseconds>(since_epoch - whole).count();
  const std::time_t t = static_cast<std::time_t>(whole.count());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

std::string new_session_id() {
  std::random_device entropy;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  for (int word = 0; word < 4; ++word) {
    // Each 32-bit draw gives eight digits, lowest four bits first: 0x0000001f adds "f1000000".
    std::uint32_t bits = entropy();
    for (int i = 0; i < 8; ++i, bits >>= 4) id += kDigits[bits & 0xf];
  }
  return id;
}

AnalyticsLog::AnalyticsLog(std::filesystem::path folder, std::string session, WallClock clock)
    : file_(folder.empty() ? std::filesystem::path() : folder / kAnalyticsLogName),
      session_(std::move(session)),
      clock_(clock ? std::move(clock) : WallClock([] { return std::chrono::system_clock::now(); })) {}

AnalyticsLog::~AnalyticsLog() {
  if (fd_ >= 0) ::close(fd_);
}

bool AnalyticsLog::open_file() {
  if (fd_ >= 0) return true;
  fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) failed(std::strerror(errno));
  return fd_ >= 0;
}

void AnalyticsLog::failed(const std::string& reason) {
  ++lost_;
  problem_ = reason;
  if (warned_) return;
  warned_ = true;
  log::warning("analytics: cannot write the event log " + file_.string() + ": " + reason +
               "; the game goes on without it");
}

void AnalyticsLog::log_event(std::string_view name) {
  if (file_.empty()) return;
  nlohmann::ordered_json line;
  line["time"] = utc_timestamp(clock_());
  line["name"] = std::string(name);
  line["session"] = session_;
  const std::string text = line.dump() + "\n";
  // open_file has already counted the loss through failed.
  if (!open_file()) return;
  // One write per line: O_APPEND puts it whole at the end, and once the call returns the line
  // is the system's, whatever becomes of the game.
  const ssize_t done = ::write(fd_, text.data(), text.size());
  if (done == static_cast<ssize_t>(text.size())) {
    ++written_;
    problem_.clear();
    return;
  }
  // The error text is taken before close, which may change errno.
  failed(done < 0 ? std::strerror(errno) : "the disk took only part of a line");
  // Opened again at the next event: the file may have been taken away or the disk freed.
  ::close(fd_);
  fd_ = -1;
}

SinkStatus AnalyticsLog::status() const {
  return {.kind = "log", .where = file_.string(), .delivered = written_, .pending = 0, .lost = lost_, .problem = problem_};
}

std::unique_ptr<AnalyticsLog> make_analytics_log(std::filesystem::path folder, std::string session) {
  return std::make_unique<AnalyticsLog>(std::move(folder), std::move(session));
}

}  // namespace hm
