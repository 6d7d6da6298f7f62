// Which crash report a start points out: the newest one no start has told of yet, once; other
// files in the folder are not reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/desktop/crash_handler.hpp"
#include "prefs/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary data folder with an empty crash-reports folder in it, and
// take() plays the part of one start of the game.
class CrashAnnounce : public ::testing::Test {
protected:
  hm::testing::TempDir dir;
  // Initialised from dir, so it has to stay declared after it.
  fs::path folder = dir / "crash-reports";
  void SetUp() override { fs::create_directory(folder); }
  void report(const std::string& name) { hm::testing::write_file(folder / name, "hedra-maze crash report\n"); }
  std::optional<std::string> take() {
    const auto found = hm::take_unannounced_crash_report(dir.path());
    if (!found) return std::nullopt;
    return found->filename().string();
  }
};

TEST_F(CrashAnnounce, TheNewestReportIsToldOnceThenOnlyANewerOne) {
  report("crash-20261224-235901-123.txt");
  report("crash-20261225-000102-003.txt");
  // Written last but stamped earlier than the other two, so write order cannot pass for age.
  report("crash-20261224-120000-000.txt");
  hm::testing::write_file(folder / "notes.txt", "not a report");
  // Its 2099 stamp would beat the others if the .partial ending were let through.
  hm::testing::write_file(folder / "crash-20991231-000000-000.txt.partial", "not a report either");
  EXPECT_EQ(take(), "crash-20261225-000102-003.txt");
  EXPECT_EQ(take(), std::nullopt) << "told once";
  report("crash-20261225-010000-000.txt");
  EXPECT_EQ(take(), "crash-20261225-010000-000.txt");
  // The name told last is kept beside the reports, which is how a later start knows it.
  EXPECT_EQ(hm::testing::read_file(folder / "announced"), "crash-20261225-010000-000.txt\n");
}

TEST_F(CrashAnnounce, NoFolderNoReportOrNoDataFolderTellNothing) {
  EXPECT_EQ(take(), std::nullopt) << "an empty folder";
  // This remove throws on a folder with anything in it, so the take above must have left no file.
  fs::remove(folder);
  EXPECT_EQ(take(), std::nullopt) << "no folder";
  EXPECT_EQ(hm::take_unannounced_crash_report({}), std::nullopt) << "no data folder";
}

}  // namespace
