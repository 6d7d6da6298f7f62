// The crash reporter through the game binary: a run that dies of a fatal signal (raised on
// purpose through HEDRA_MAZE_TEST_CRASH) still dies of it, and writes a report in the data
// folder only while crash reports are switched on; the next start says where the report is,
// once.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "prefs/temp_dir.hpp"
#include "support/run_binary.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> reports_in(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().filename().string().starts_with("crash-")) found.push_back(entry.path());
  }
  return found;
}

struct CrashCase {
  const char* crash;  // the value of HEDRA_MAZE_TEST_CRASH
  int signal;
  bool collection;
};

class CrashReport : public ::testing::TestWithParam<CrashCase> {
protected:
  hm::testing::TempDir dir;
  std::string store = "--store '" + (dir / "prefs.sqlite").string() + "'";

  void SetUp() override {
    ASSERT_EQ(hm::testing::run_binary(store + " prefs set GDPR_Accept string gacc").exit_code, 0);
    const std::string choice = GetParam().collection ? "1" : "0";
    ASSERT_EQ(hm::testing::run_binary(store + " prefs set GDPR_Analytics int " + choice).exit_code, 0);
  }
  hm::testing::BinaryOutcome run(const std::string& crash) {
    // The sanitizer build's own handlers stand aside for the game's (it installs them first).
    const std::string prefix = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0\" " +
                               (crash.empty() ? "" : "HEDRA_MAZE_TEST_CRASH=" + crash);
    return hm::testing::run_binary("--headless " + store + " --set consent.region=other --frames 10", prefix,
                                   hm::testing::Stderr::Apart);
  }
};

TEST_P(CrashReport, AFatalSignalStillKillsTheGameAndLeavesAReportOnlyWithCollectionOn) {
  const CrashCase c = GetParam();
  const auto crashed = run(c.crash);
  // Killed by the signal: the shell either passes the status on (no exit code) or exits 128 + it.
  EXPECT_TRUE(crashed.exit_code == -1 || crashed.exit_code == 128 + c.signal) << crashed.exit_code << "\n" << crashed.err;
  const auto reports = reports_in(dir / "crash-reports");
  if (!c.collection) {
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(run("").err.find("the last run crashed"), std::string::npos);
    return;
  }
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = hm::testing::read_file(reports[0]);
  EXPECT_NE(report.find("signal: " + std::to_string(c.signal) + " ("), std::string::npos) << report;
  std::string version = hm::testing::run_binary("--version").out;  // "hedra-maze 0.1.0\n"
  version = version.substr(version.find(' ') + 1);
  EXPECT_NE(report.find("\nversion: " + version), std::string::npos) << report << "\nnot " << version;
  EXPECT_NE(report.find("\ntime: 20"), std::string::npos) << report;
  const auto trace = report.find("backtrace:\n");
  ASSERT_NE(trace, std::string::npos) << report;
  EXPECT_NE(report.find("hedra-maze", trace), std::string::npos) << "frames of the game itself:\n" << report;
  // The next start says where it is, once; the one after says nothing.
  const auto next = run("");
  EXPECT_EQ(next.exit_code, 0) << next.err;
  EXPECT_NE(next.err.find("hedra-maze: the last run crashed; its report is at " + reports[0].string()), std::string::npos)
      << next.err;
  EXPECT_EQ(run("").err.find("the last run crashed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReport,
                         ::testing::Values(CrashCase{"SIGSEGV", SIGSEGV, true}, CrashCase{"SIGABRT", SIGABRT, true},
                                           CrashCase{"SIGFPE", SIGFPE, true}, CrashCase{"SIGBUS", SIGBUS, true},
                                           CrashCase{"SIGILL", SIGILL, true}, CrashCase{"stack-overflow", SIGSEGV, true},
                                           CrashCase{"SIGSEGV", SIGSEGV, false}),
                         [](const auto& param_info) {
                           std::string name = param_info.param.crash;
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name + (param_info.param.collection ? "_collected" : "_not_collected");
                         });

TEST(CrashReportSetting, AnUnknownCrashRequestIsABadValueNamedInTheError) {
  hm::testing::TempDir dir;
  const auto outcome = hm::testing::run_binary("--headless --store '" + (dir / "p.sqlite").string() + "' --frames 10",
                                               "HEDRA_MAZE_TEST_CRASH=SIGKILL", hm::testing::Stderr::Apart);
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_NE(outcome.err.find("HEDRA_MAZE_TEST_CRASH: expected SIGSEGV"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("\"SIGKILL\""), std::string::npos) << outcome.err;
}

}  // namespace
