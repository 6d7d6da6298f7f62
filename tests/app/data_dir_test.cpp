// The data folder lookup: a named folder is taken at its word, the candidates in their order,
// and a failure names every place it looked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/data_dir.hpp"
#include "prefs/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// `tmp` belongs to the fixture, so each test has its own folder. Tests build small trees in it and
// hand the paths to `find_data_dir` directly, apart from the last one, which takes the real places
// of this process.
class DataDir : public ::testing::Test {
protected:
  hm::testing::TempDir tmp;
  // A folder that holds game data (a levels folder).
  fs::path game_data(const std::string& name) {
    fs::create_directories(tmp / name / "levels");
    // `find_data_dir` returns resolved paths. Without canonical the comparisons would fail
    // wherever the temporary folder is itself reached through a link.
    return fs::canonical(tmp / name);
  }
};

TEST_F(DataDir, TheFirstCandidateWithALevelsFolderIsUsed) {
  fs::create_directories(tmp / "empty");  // a folder without levels/ is no data folder
  const fs::path second = game_data("second");
  const fs::path third = game_data("third");
  // nullopt means that nobody named a folder, so the candidates are tried in order. Two are passed
  // over and two would do, which shows that the search stops at the first good one.
  const auto found = hm::find_data_dir({std::nullopt, {tmp / "missing", tmp / "empty", second, third}});
  ASSERT_TRUE(found) << found.error;
  EXPECT_EQ(found.dir, second);
}

TEST_F(DataDir, FoundFoldersAreAbsoluteWithLinksAndDotDotResolved) {
  const fs::path data = game_data("prefix/share/hedra-maze");
  // bin must exist, because the path bin/../share can be resolved only through a real folder.
  fs::create_directories(tmp / "prefix" / "bin");
  fs::create_directory_symlink(data, tmp / "link");
  for (const fs::path& way : {tmp / "prefix" / "bin" / ".." / "share" / "hedra-maze", tmp / "link"}) {
    const auto found = hm::find_data_dir({std::nullopt, {way}});
    EXPECT_EQ(found.dir, data) << way;
  }
}

TEST_F(DataDir, WithNothingFoundTheErrorNamesEveryPlaceAndTheWayOut) {
  const auto found = hm::find_data_dir({std::nullopt, {tmp / "a", tmp / "b"}});
  EXPECT_FALSE(found);
  // Tells this failure apart from a bad --data or HEDRA_MAZE_DATA: here no one named a folder that
  // could be wrong.
  EXPECT_FALSE(found.named_dir_unusable);
  EXPECT_EQ(found.error, "no game data found (looked in \"" + (tmp / "a").string() + "\", \"" + (tmp / "b").string() +
                             "\"); pass --data DIR or set HEDRA_MAZE_DATA to the folder that holds levels/");
}

TEST_F(DataDir, ANamedFolderIsTakenAtItsWord) {
  const fs::path fallback = game_data("fallback");
  const fs::path named = game_data("named");
  // Both folders hold levels, so the result shows that the named one comes first, not merely that
  // it is the only one that works.
  const auto found = hm::find_data_dir({hm::NamedDataDir{"--data", named}, {fallback}});
  EXPECT_EQ(found.dir, named);

  std::ofstream(tmp / "a file") << "x";
  fs::create_directories(tmp / "no levels");
  struct Case {
    fs::path dir;
    const char* why;
  };
  for (const Case& c : {Case{tmp / "missing", "no such folder"}, Case{tmp / "a file", "not a folder"},
                        Case{tmp / "no levels", "it has no levels folder"}}) {
    // The good fallback is offered each time, so an error can only mean that it was deliberately
    // not used.
    const auto refused = hm::find_data_dir({hm::NamedDataDir{"HEDRA_MAZE_DATA", c.dir}, {fallback}});
    EXPECT_FALSE(refused) << "no quiet fall back to other data";
    EXPECT_TRUE(refused.named_dir_unusable);
    EXPECT_EQ(refused.error, "HEDRA_MAZE_DATA: no game data in \"" + c.dir.string() + "\" (" + c.why + ")");
  }
}

// Goes through the order of places by taking one away at a time: flag and variable, variable only,
// empty variable, neither.
TEST_F(DataDir, TheProcessLooksAtTheFlagThenTheEnvironmentThenBesideItself) {
  const fs::path exe = hm::executable_dir();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(fs::exists(exe / "hm_tests"));

  ::setenv("HEDRA_MAZE_DATA", "/from/env", 1);
  // Neither /from/flag nor /from/env has to exist: this call only gathers the places, and
  // `find_data_dir` checks them.
  auto places = hm::default_data_places(fs::path("/from/flag"));
  ASSERT_TRUE(places.named);
  EXPECT_EQ(places.named->source, "--data");
  EXPECT_EQ(places.named->dir, "/from/flag");
  places = hm::default_data_places(std::nullopt);
  ASSERT_TRUE(places.named);
  EXPECT_EQ(places.named->source, "HEDRA_MAZE_DATA");
  EXPECT_EQ(places.named->dir, "/from/env");
  ::setenv("HEDRA_MAZE_DATA", "", 1);
  EXPECT_FALSE(hm::default_data_places(std::nullopt).named) << "an empty variable counts as unset";
  ::unsetenv("HEDRA_MAZE_DATA");

  places = hm::default_data_places(std::nullopt);
  EXPECT_FALSE(places.named);
  ASSERT_EQ(places.candidates.size(), 3u);
  EXPECT_EQ(places.candidates[0], exe / "data");
  // For a program in prefix/bin this is prefix/share/hedra-maze, the layout of an installed copy.
  EXPECT_EQ(places.candidates[1], (exe.parent_path() / "share" / "hedra-maze").lexically_normal());
  EXPECT_EQ(places.candidates[2].filename(), "hedra-maze");
  EXPECT_TRUE(places.candidates[2].is_absolute());
  // The build tree links the source data beside this program, so the tests read the source data.
  const auto found = hm::find_data_dir(places);
  ASSERT_TRUE(found) << found.error;
  // The first candidate is a link in the build tree, and it compares equal to the source folder
  // because the result has its links resolved.
  EXPECT_EQ(found.dir, fs::path(HM_DATA_DIR));
}

}  // namespace
