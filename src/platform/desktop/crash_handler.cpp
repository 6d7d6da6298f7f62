/*
 * Writes a text report when the process gets one of a few fatal signals, and tells of it on a
 * later run. install_crash_handler and make_folder prepare the folder, version line and alternate
 * stack in ordinary code; on_fatal_signal then works from those fixed buffers, writes the report
 * and raises the signal again. set_crash_collection switches reports on or off and may be called
 * before or after the install. announce_last_crash looks for the newest report that a marker file
 * does not yet cover.
 */
#include "platform/desktop/crash_handler.hpp"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/core/log.hpp"

namespace hm {
namespace {

struct FatalSignal {
  int number;
  const char* name;
};
// Drives the installing of handlers, the signal's name in a report and the test variable's values.
// The error text in crash_on_purpose_if_asked repeats the names by hand.
constexpr std::array<FatalSignal, 5> kFatalSignals{{
    {SIGSEGV, "SIGSEGV"},
    {SIGABRT, "SIGABRT"},
    {SIGBUS, "SIGBUS"},
    {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},
}};

constexpr std::size_t kPathRoom = PATH_MAX;
constexpr std::size_t kLinesRoom = 512;
constexpr int kMaxFrames = 128;

// Everything the handler reads, made ready on the frame thread beforehand.
std::atomic<bool> g_collect{false};
// A lock behind the atomic could be held by the very thread the signal interrupted, and the
// handler would hang.
static_assert(std::atomic<bool>::is_always_lock_free);
char g_folder[kPathRoom] = {};  // ".../crash-reports/", empty: write nothing
std::size_t g_folder_length = 0;
char g_version_line[kLinesRoom] = {};  // "version: 0.1.0\n"
std::size_t g_version_length = 0;
bool g_folder_made = false;
std::filesystem::path g_folder_path;
bool g_installed = false;

// --- async-signal-safe pieces: no allocation, no locks, no stdio.

struct Buffer {
  char* data;
  std::size_t size;
  std::size_t used = 0;
  void put(const char* text, std::size_t length) {
    // One byte is kept for the terminator and what does not fit is cut: with size 10 and used 7, a
    // text of 5 adds 2 bytes and the terminator lands at index 9.
    const std::size_t n = std::min(length, size - 1 - used);
    std::memcpy(data + used, text, n);
    used += n;
    data[used] = '\0';
  }
  void put(const char* text) { put(text, std::strlen(text)); }
  // Digits are found lowest first and put in reverse: 7 at width 3 is stored as 7, 0, 0 and
  // written "007". A 64-bit value has at most 20 digits, so 24 places are enough.
  void number(std::uint64_t value, int width = 1) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 && n < 24);
    while (n < width && n < 24) digits[n++] = '0';
    while (n > 0) put(&digits[--n], 1);
  }
};

struct Civil {
  std::int64_t year;
  unsigned month, day, hour, minute, second;
};

// Days since 1970-01-01 to a calendar date (proleptic Gregorian), by arithmetic only.
Civil civil_of(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Division rounds toward zero, so times before 1970 move back a day: -1 gives day 0 and rest -1,
  // corrected to day -1 and rest 86399.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Counts from 1 March of year 0, so that a leap day ends its year. 1970-01-01 becomes 719468:
  // era 4, day 135080 in it, then year 369 of the era and day 306 of that year.
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. Day 306 gives mp 10 and day 1, so January, which belongs to the
  // next calendar year: 4 * 400 + 369 + 1 = 1970.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day, static_cast<unsigned>(rest / 3600), static_cast<unsigned>(rest % 3600 / 60),
          static_cast<unsigned>(rest % 60)};
}

const char* signal_name(int number) {
  for (const FatalSignal& s : kFatalSignals) {
    if (s.number == number) return s.name;
  }
  return "?";
}

void write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    // An interrupted write is tried again and a partial one continues where it stopped; other
    // errors cut the report short.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void write_report(int number) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const Civil at = civil_of(now.tv_sec);
  const auto millis = static_cast<std::uint64_t>(now.tv_nsec / 1000000);

  char path_room[kPathRoom + 64];
  Buffer path{path_room, sizeof path_room};
  path.put(g_folder, g_folder_length);
  // Zero padding makes names sort by time, which take_unannounced_crash_report relies on:
  // 2026-12-24 23:59:01.123 becomes crash-20261224-235901-123.txt.
  path.put("crash-");
  path.number(static_cast<std::uint64_t>(at.year), 4);
  path.number(at.month, 2);
  path.number(at.day, 2);
  path.put("-");
  path.number(at.hour, 2);
  path.number(at.minute, 2);
  path.number(at.second, 2);
  path.put("-");
  path.number(millis, 3);
  path.put(".txt");
  // O_EXCL leaves an existing report of the same millisecond untouched; the new one is then not
  // written.
  const int fd = ::open(path_room, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;

  char text_room[kLinesRoom * 2];
  Buffer text{text_room, sizeof text_room};
  text.put("hedra-maze crash report\nsignal: ");
  text.number(static_cast<std::uint64_t>(number));
  text.put(" (");
  text.put(signal_name(number));
  text.put(")\ntime: ");
  text.number(static_cast<std::uint64_t>(at.year), 4);
  text.put("-");
  text.number(at.month, 2);
  text.put("-");
  text.number(at.day, 2);
  text.put("T");
  text.number(at.hour, 2);
  text.put(":");
  text.number(at.minute, 2);
  text.put(":");
  text.number(at.second, 2);
  text.put(".");
  text.number(millis, 3);
  text.put("Z\n");
  text.put(g_version_line, g_version_length);
  text.put("pid: ");
  text.number(static_cast<std::uint64_t>(::getpid()));
  text.put("\nbacktrace:\n");
  // Goes out before the backtrace, so these lines are kept even if walking a damaged stack faults
  // again.
  write_all(fd, text_room, text.used);
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  // Writes straight to the descriptor, where backtrace_symbols would allocate.
  backtrace_symbols_fd(frames, count, fd);
  ::close(fd);
}

void on_fatal_signal(int number) {
  // SA_RESETHAND has put the default action back already; this makes sure of it.
  struct sigaction fallback {};
  // With the default action in place first, a second fault of the same signal during the report
  // ends the process instead of coming back here.
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(number, &fallback, nullptr);
  if (g_collect.load(std::memory_order_relaxed) && g_folder_length > 0) write_report(number);
  // Dies of the same signal: the exit status, and a core dump where the system keeps one, say
  // what happened. (SA_NODEFER: the raise is delivered at once.)
  raise(number);
}

void make_folder() {
  if (g_folder_made || g_folder_path.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(g_folder_path, error);
  if (error) {
    log::warning("crash reports: cannot make the folder " + g_folder_path.string() + ": " + error.message() +
                 "; a crash will leave no report");
    return;
  }
  g_folder_made = true;
  const std::string folder = g_folder_path.string() + "/";
  // A path too long for the buffer leaves the length at 0, so the handler writes nothing.
  if (folder.size() >= kPathRoom) return;
  std::memcpy(g_folder, folder.c_str(), folder.size() + 1);
  g_folder_length = folder.size();
}

// Each call takes a kilobyte of stack and uses the result of the next, so no compiler folds the
// recursion away; it ends only when the stack does (the bottom is never reached).
volatile int g_bottom = -1;
[[gnu::noinline]] int overflow_the_stack(int depth) {
  volatile char pad[1024];
  pad[0] = static_cast<char>(depth);
  if (depth == g_bottom) return pad[0];
  return overflow_the_stack(depth + 1) + pad[0];
}

}  // namespace

void install_crash_handler(const std::filesystem::path& data_folder, std::string_view version) {
  // At most 496 characters of version, 9 of label, a newline and the terminator make 507, within
  // the 512 of g_version_line.
  const std::string line = "version: " + std::string(version.substr(0, kLinesRoom - 16)) + "\n";
  std::memcpy(g_version_line, line.c_str(), line.size() + 1);
  g_version_length = line.size();
  g_folder_length = 0;
  g_folder_made = false;
  g_folder_path = data_folder.empty() ? std::filesystem::path() : data_folder / kCrashReportFolder;
  if (g_collect.load()) make_folder();
  // A repeated call replaces the version and folder above; the stack and handlers are set up once.
  if (g_installed) return;
  g_installed = true;
  // The first backtrace loads the unwinder, which allocates: never in the handler.
  void* frames[4];
  backtrace(frames, 4);
  // Room to run the handler when the stack itself has run out. Kept for the whole process.
  static std::vector<char> alternate(std::max<std::size_t>(64 * 1024, static_cast<std::size_t>(SIGSTKSZ) * 4));
  // An alternate stack belongs to the thread that calls sigaltstack.
  stack_t stack{};
  stack.ss_sp = alternate.data();
  stack.ss_size = alternate.size();
  if (sigaltstack(&stack, nullptr) != 0) log::warning(std::string("crash reports: no alternate signal stack: ") + std::strerror(errno));
  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  for (const FatalSignal& s : kFatalSignals) sigaction(s.number, &action, nullptr);
}

void set_crash_collection(bool enabled) {
  // The folder comes before the flag, so that it is ready once reports are on. Before the install
  // the path is empty and this does nothing; the install then sees the flag and makes the folder.
  if (enabled) make_folder();
  g_collect.store(enabled);
}

bool crash_collection() { return g_collect.load(); }

std::optional<std::filesystem::path> take_unannounced_crash_report(const std::filesystem::path& data_folder) {
  if (data_folder.empty()) return std::nullopt;
  const std::filesystem::path folder = data_folder / kCrashReportFolder;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
  std::string newest;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("crash-") && name.ends_with(".txt") && name > newest) newest = name;
  }
  if (newest.empty()) return std::nullopt;
  const std::filesystem::path marker = folder / "announced";
  std::string announced;
  if (std::ifstream in(marker); in) std::getline(in, announced);
  // Without a marker, announced is empty and sorts before any report name. A greater name counts
  // as well, so deleting the newest report does not bring up an older one.
  if (announced >= newest) return std::nullopt;
  // Saved before returning, so the next call finds this report announced.
  std::ofstream out(marker, std::ios::trunc);
  out << newest << "\n";
  if (!out) log::warning("crash reports: cannot write " + marker.string() + "; the last crash will be reported again");
  return folder / newest;
}

void announce_last_crash(const std::filesystem::path& data_folder) {
  const auto report = take_unannounced_crash_report(data_folder);
  if (!report) return;
  const std::string text = "the last run crashed; its report is at " + report->string();
  std::cerr << "hedra-maze: " << text << std::endl;
  log::keep(log::Level::Warning, text);  // already on stderr in the words above
}

bool crash_on_purpose_if_asked() {
  const char* asked = std::getenv("HEDRA_MAZE_TEST_CRASH");
  // Nothing asked gives true; a value that is not understood gives false at the end.
  if (asked == nullptr || *asked == '\0') return true;
  const std::string_view value(asked);
  for (const FatalSignal& s : kFatalSignals) {
    if (value == s.name) raise(s.number);
  }
  if (value == "stack-overflow") return overflow_the_stack(1) != 0;
  std::cerr << "hedra-maze: HEDRA_MAZE_TEST_CRASH: expected SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL or "
               "stack-overflow, got \""
            << value << "\"\n";
  return false;
}

}  // namespace hm
