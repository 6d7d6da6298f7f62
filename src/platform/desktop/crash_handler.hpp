#pragma once
// The desktop crash reporter. Once installed, a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL) writes a report to `crash-reports/crash-YYYYMMDD-HHMMSS-mmm.txt` in the user data
// folder, while the crash-report collection switch is on:
//
//   hedra-maze crash report
//   signal: 11 (SIGSEGV)
//   time: 2026-12-24T23:59:01.123Z
//   version: 0.1.0
//   pid: 4242
//   backtrace:
//   /usr/bin/hedra-maze(+0x1234)[0x55…]
//   …
//
// then the signal is raised again with its default action, so the process still dies of it
// (exit status, core dump). The handler is async-signal-safe: the folder's path and the fixed
// lines are prepared beforehand, the unwinder is loaded at install, and the handler itself only
// reads the clock and calls open, write, close, backtrace and backtrace_symbols_fd. It runs on
// an alternate signal stack, so a stack overflow of the frame thread (the one that installs the
// handler) is reported too; other threads have no such stack, and an overflow there dies
// without a report. With the switch off nothing is
// written, and the folder is made only when the switch is first turned on.
//
// At the next start `take_unannounced_crash_report` finds the newest report not yet announced and
// marks it announced (`crash-reports/announced`), so the game says where it is once.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hm {

inline constexpr const char* kCrashReportFolder = "crash-reports";

// Installs the handlers for this process (again: the folder and version are replaced). An empty
// folder writes nothing.
void install_crash_handler(const std::filesystem::path& data_folder, std::string_view version);
// The collection switch as the handler reads it.
void set_crash_collection(bool enabled);
bool crash_collection();

// The newest crash report in the data folder that no start has announced yet, now marked
// announced; none when there is none (or no folder).
std::optional<std::filesystem::path> take_unannounced_crash_report(const std::filesystem::path& data_folder);
// "hedra-maze: the last run crashed; its report is at PATH" on stderr and in the log, once per
// report.
void announce_last_crash(const std::filesystem::path& data_folder);

// For the crash reporter's own tests: when the environment variable HEDRA_MAZE_TEST_CRASH names
// a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) the game raises it; "stack-overflow"
// recurses until the stack runs out. Anything else set there is an error naming the value.
// Returns false (after the message) for a bad value; does not return for a good one.
bool crash_on_purpose_if_asked();

}  // namespace hm
