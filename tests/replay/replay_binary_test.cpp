// Run replays through the game binary, as players and support use them: a headless bot run of
// every level records a replay beside its store, and `--replay` of that file prints exactly the
// summary line the recorded run printed; watching leaves the store as it was; a replay of another
// version plays when it still comes out as recorded and is refused, naming both versions, when
// it does not; a damaged file or a flag that does not go with --replay is a clear error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/replay/run_replay.hpp"
#include "prefs/temp_dir.hpp"
#include "support/run_binary.hpp"

namespace {

namespace fs = std::filesystem;
namespace rr = content::replay;

constexpr const char* kRegion = " --set consent.region=other";

// The last line of what a run printed on stdout: its summary.
std::string last_line(const std::string& out) {
  std::string text = out;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const auto at = text.rfind('\n');
  return at == std::string::npos ? text : text.substr(at + 1);
}

class ReplayBinary : public ::testing::Test {
protected:
  hm::testing::TempDir dir;
  std::string store = "--store '" + (dir.path() / "prefs.sqlite").string() + "'";
  fs::path replays = dir.path() / "replays";

  hm::testing::BinaryOutcome run(const std::string& arguments) {
    return hm::testing::run_binary(store + " " + arguments, "", hm::testing::Stderr::Apart);
  }

  // The recent runs in the replays folder.
  std::vector<fs::path> recent() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(replays, ec)) {
      if (entry.path().filename().string().rfind("run-", 0) == 0) found.push_back(entry.path());
    }
    return found;
  }

  // Plays `arguments` (a bot run), then returns its one recorded replay and the run's summary.
  std::pair<fs::path, std::string> record(const std::string& arguments) {
    const auto r = run("--headless " + arguments + kRegion);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const auto files = recent();
    EXPECT_EQ(files.size(), 1u) << "one finished run, one recent replay";
    return {files.empty() ? fs::path() : files.front(), last_line(r.out)};
  }

  hm::testing::BinaryOutcome replay(const fs::path& file, const std::string& extra = "") {
    return run("--headless --replay '" + file.string() + "'" + kRegion + extra);
  }
};

class ReplayOfEveryLevel : public ReplayBinary, public ::testing::WithParamInterface<int> {};

TEST_P(ReplayOfEveryLevel, TheReplayPrintsTheRecordedRunsSummary) {
  const int level = GetParam();
  const auto [file, summary] = record("--level " + std::to_string(level) + " --bot");
  ASSERT_FALSE(file.empty());
  const nlohmann::json line = nlohmann::json::parse(summary, nullptr, false);
  ASSERT_EQ(line["level"], level) << summary;
  ASSERT_EQ(line["stars"], 3) << "the bot's runs finish in three-star time: " << summary;
  EXPECT_TRUE(fs::exists(replays / ("level" + std::to_string(level) + "-best.hmr"))) << "the first finished run is the best";
  // A three-star run of the longest level stays small.
  EXPECT_LT(fs::file_size(file), 20u * 1024u) << file;

  const auto watched = replay(file);
  EXPECT_EQ(watched.exit_code, 0) << watched.err;
  EXPECT_EQ(last_line(watched.out), summary) << watched.err;
  EXPECT_EQ(recent().size(), 1u) << "watching records nothing";
}

INSTANTIATE_TEST_SUITE_P(Levels, ReplayOfEveryLevel, ::testing::Range(1, 9),
                         [](const ::testing::TestParamInfo<int>& param) { return "level" + std::to_string(param.param); });

TEST_F(ReplayBinary, ARunStartedFromTheMenuReplaysTheSame) {
  // The bot goes from the menu into level 1 the player's way; the level is loaded over frames.
  const auto [file, summary] = record("--bot");
  ASSERT_FALSE(file.empty());
  ASSERT_NE(summary.find("\"level\":1"), std::string::npos) << summary;
  const auto watched = replay(file);
  EXPECT_EQ(watched.exit_code, 0) << watched.err;
  EXPECT_EQ(last_line(watched.out), summary) << watched.err;
}

TEST_F(ReplayBinary, WatchingLeavesTheStoreAsItWas) {
  const auto [file, summary] = record("--level 2 --bot");
  ASSERT_FALSE(file.empty());
  const std::string before = run("prefs list").out;
  ASSERT_NE(before.find("SaveTotalScore"), std::string::npos) << before;
  // The replay pays out its points and writes its best time again, into its own copy.
  ASSERT_EQ(run("prefs set SaveTotalScore int 5").exit_code, 0);
  const std::string changed = run("prefs list").out;
  const auto watched = replay(file);
  ASSERT_EQ(watched.exit_code, 0) << watched.err;
  EXPECT_EQ(last_line(watched.out), summary) << "the run plays from the recorded store, not the player's";
  EXPECT_EQ(run("prefs list").out, changed);
}

// The recording's version changed in the file, with the outcome as recorded or not.
TEST_F(ReplayBinary, AnotherVersionPlaysOnlyWhenItStillComesOutAsRecorded) {
  const auto [file, summary] = record("--level 1 --bot");
  ASSERT_FALSE(file.empty());
  auto read = rr::read_replay_file(file);
  ASSERT_TRUE(read) << read.error().message;
  rr::RunReplay older = read.value();
  older.header.game_version = "0.0.9";
  const fs::path same = dir.path() / "older.hmr";
  ASSERT_EQ(rr::write_replay_file(same, older), "");
  const auto plays = replay(same);
  EXPECT_EQ(plays.exit_code, 0) << plays.err;
  EXPECT_EQ(last_line(plays.out), summary) << plays.err;

  older.header.outcome.points += 5;  // what that version's run came to, and this one's does not
  const fs::path differs = dir.path() / "differs.hmr";
  ASSERT_EQ(rr::write_replay_file(differs, older), "");
  const auto refused = replay(differs);
  EXPECT_EQ(refused.exit_code, 4) << refused.out;
  EXPECT_EQ(refused.out.find("{\"level\""), std::string::npos) << "no summary of another run:\n" << refused.out;
  for (const std::string& part : {differs.string(), std::string("does not play back as it was recorded"),
                                  std::string("version 0.0.9"), std::string("this game is version 0.1.0")}) {
    EXPECT_NE(refused.err.find(part), std::string::npos) << part << " in:\n" << refused.err;
  }
}

TEST_F(ReplayBinary, ADamagedReplayIsAClearError) {
  const auto [file, summary] = record("--level 1 --bot");
  ASSERT_FALSE(file.empty());
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string before = run("prefs list").out;
  struct Case {
    const char* name;
    std::string bytes;
  };
  for (const Case& c : {Case{"cut short", bytes.substr(0, bytes.size() / 2)}, Case{"not a replay", std::string("hello\n")},
                        Case{"empty", std::string()}}) {
    SCOPED_TRACE(c.name);
    const fs::path damaged = dir.path() / (std::string(c.name) + ".hmr");
    std::ofstream(damaged, std::ios::binary) << c.bytes;
    const auto r = replay(damaged);
    EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("--replay: cannot play " + damaged.string() + ": "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(damaged.string(), r.err.find(damaged.string()) + 1), std::string::npos) << "the file named once: " << r.err;
    EXPECT_NE(r.err.find("at byte"), std::string::npos) << "the decode error says where: " << r.err;
    EXPECT_EQ(r.out, "") << "nothing plays";
  }
  EXPECT_EQ(run("prefs list").out, before);
}

TEST_F(ReplayBinary, FlagsThatDoNotGoWithAReplayAreRefused) {
  const fs::path file = dir.path() / "any.hmr";
  std::ofstream(file) << "x";
  struct Case {
    const char* flags;
    const char* says;
  };
  for (const Case& c : {Case{"--level 2", "--replay plays the level it recorded; it cannot go with --level"},
                        Case{"--bot", "--replay plays the recorded input; it cannot go with --bot"}}) {
    SCOPED_TRACE(c.flags);
    const auto r = run("--headless --replay '" + file.string() + "' " + c.flags);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  const auto missing = run("--headless --replay '" + (dir.path() / "none.hmr").string() + "'");
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.err.find("--replay: expected a file"), std::string::npos) << missing.err;
}

TEST_F(ReplayBinary, TheLevelsMazeMissingStopsTheReplayAsForALevelStart) {
  const auto [file, summary] = record("--level 2 --bot");
  ASSERT_FALSE(file.empty());
  const fs::path data = dir.path() / "data";
  fs::copy(HM_DATA_DIR, data, fs::copy_options::recursive);
  fs::remove(data / "levels" / "level1.txt");
  const auto r = replay(file, " --data '" + data.string() + "'");
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.err.find((data / "levels" / "level1.txt").string() + ": no such file"), std::string::npos) << r.err;
}

}  // namespace
