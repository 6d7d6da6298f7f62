// The build settings as the game binary reads them at start: the player's file where the XDG
// rules put it, --set over it, and a bad file or flag refused before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_binary.hpp"

namespace {

namespace fs = std::filesystem;
using Outcome = hm::testing::BinaryOutcome;

// Gives each test a folder of its own for the store and the player's file, and runs the game as a
// child process that is steered only by its command line and environment.
class SettingsBinary : public ::testing::Test {
protected:
  fs::path dir;
  // Not a path but the option text that run() puts before the other arguments; a test may replace
  // it to move the store or add options.
  std::string store;
  // The player's file under an XDG_CONFIG_HOME of the test's own.
  fs::path config;
  // A shell assignment that goes in front of the command, so the variable is set for the child
  // alone.
  std::string environment;

  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterised test holds a slash, as in
    // "ExitsNamingTheFaultAndWritesNothing/file_misspelt_key", and mkdtemp would take the part
    // before it for a folder that does not exist.
    std::replace(name.begin(), name.end(), '/', '_');
    std::string pattern = (fs::temp_directory_path() / ("hm-settings-bin-" + name + "-XXXXXX")).string();
    // mkdtemp fills in the six X characters in place, so it needs the string's own buffer, and
    // afterwards the pattern is the real path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    dir = pattern;
    store = "--store '" + (dir / "prefs.sqlite").string() + "'";
    // Only the path is set here; until a test calls write(), the run has no player's file.
    config = dir / "config" / "hedra-maze" / "settings.json";
    environment = "XDG_CONFIG_HOME='" + (dir / "config").string() + "' ";
  }
  void TearDown() override { fs::remove_all(dir); }

  static void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the binary starts.
    std::ofstream(file, std::ios::trunc) << text;
  }
  Outcome run(const std::string& arguments, const std::string& prefix) {
    // Two frames are enough to reach the state dump. Stderr is kept apart so that messages can be
    // compared whole and do not mix with the dump.
    return hm::testing::run_binary(store + " --headless --level 1 --frames 2 --dump-state " + arguments, prefix,
                                   hm::testing::Stderr::Apart);
  }
  // The "settings" of the run's state dump (its last line).
  static nlohmann::json settings_of(const Outcome& r) {
    const std::string& out = r.out;
    const auto start = out.rfind("{\"prefs\"");
    if (start == std::string::npos) return {};
    return nlohmann::json::parse(out.substr(start), nullptr, false)["settings"];
  }
};

TEST_F(SettingsBinary, ThePlayersFileUnderXdgConfigHomeAndSetOverrideTheDefaults) {
  write(config, R"({"ads": {"fill": {"banner": 0.5, "rewarded": 0.25}, "device_model": "Test Box"}})");
  // The rewarded fill is 0.25 in the file and 0 here, so the dump shows 0. The banner fill comes
  // from the file alone and load_seconds from the flag alone. The file nests its keys, while the
  // flags and the dump join them with dots.
  const Outcome r = run("--set ads.fill.rewarded=0 --set ads.load_seconds=2", environment);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const nlohmann::json settings = settings_of(r);
  EXPECT_EQ(settings["ads.fill.banner"], 0.5) << settings;
  EXPECT_EQ(settings["ads.fill.rewarded"], 0.0) << "--set wins over the player's file";
  EXPECT_EQ(settings["ads.load_seconds"], 2.0);
  EXPECT_EQ(settings["ads.device_model"], "Test Box");
  EXPECT_EQ(settings["ads.fill.interstitial"], 1.0) << "untouched keys keep their defaults";
  EXPECT_EQ(settings["ads.app_key"], "4d617a65");
}

TEST_F(SettingsBinary, WithoutXdgConfigHomeThePlayersFileIsUnderTheHomeFolder) {
  write(dir / "home" / ".config" / "hedra-maze" / "settings.json", R"({"ads": {"failure_rate": 0.5}})");
  // The variable is removed, not just left unset by the test, because the environment the tests
  // run in may define it and the home folder would then not be consulted.
  const Outcome r = run("", "env -u XDG_CONFIG_HOME HOME='" + (dir / "home").string() + "'");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(settings_of(r)["ads.failure_rate"], 0.5) << r.out;
  // This run looks under the test's config folder, where nothing was written, so the rate is back
  // at its default of 0.
  const Outcome none = run("", environment);
  ASSERT_EQ(none.exit_code, 0) << "no player's file is fine: " << none.err;
  EXPECT_EQ(settings_of(none)["ads.failure_rate"], 0.0);
}

// Each refused start exits with its code, names what is at fault, and writes no store.
struct Refused {
  const char* name;
  const char* file;       // the player's file, or null for none
  const char* arguments;  // more flags
  // In the table a fault in the player's file ends with 1 and a fault in a flag with 2.
  int exit_code;
  const char* message;  // the line on stderr after "hedra-maze: " and the file's name, if any
};
void PrintTo(const Refused& r, std::ostream* out) { *out << r.name; }

// The base is already a GoogleTest fixture, so only the parameter interface is added to it.
class SettingsBinaryRefused : public SettingsBinary, public ::testing::WithParamInterface<Refused> {};

TEST_P(SettingsBinaryRefused, ExitsNamingTheFaultAndWritesNothing) {
  if (GetParam().file) write(config, GetParam().file);
  const Outcome r = run(GetParam().arguments, environment);
  EXPECT_EQ(r.exit_code, GetParam().exit_code) << r.err;
  // A fault in the file is preceded by the file's full path; a flag's message names the flag
  // itself.
  const std::string where = GetParam().file ? config.string() + ": " : "";
  EXPECT_EQ(r.err, "hedra-maze: " + where + GetParam().message + "\n");
  EXPECT_EQ(r.out, "") << "no run is played";
  EXPECT_FALSE(fs::exists(dir / "prefs.sqlite")) << "a refused run opens no store";
}

// The quoted "0.5" is refused because text is not converted to a number, and upper-case digits are
// refused in the app key. The near miss "baner" gets a suggestion, while "video" gets none.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsBinaryRefused,
    ::testing::Values(
        Refused{"file_value_out_of_range", R"({"ads": {"fill": {"banner": 2}}})", "", 1,
                "ads.fill.banner: expected a number from 0 to 1, got 2"},
        Refused{"file_misspelt_key", R"({"ads": {"fill": {"baner": 0}}})", "", 1,
                "ads.fill.baner: unknown setting \"ads.fill.baner\" (did you mean ads.fill.banner?)"},
        Refused{"file_bad_app_key", R"({"ads": {"app_key": "4D617A65"}})", "", 1,
                "ads.app_key: expected 8 lowercase hexadecimal digits, got \"4D617A65\""},
        Refused{"file_wrong_type", R"({"ads": {"load_seconds": "0.5"}})", "", 1,
                "ads.load_seconds: expected a number from 0 to 60, got \"0.5\""},
        Refused{"set_unknown_key", nullptr, "--set ads.fill.video=0", 2,
                "--set ads.fill.video=0: unknown setting \"ads.fill.video\""},
        Refused{"set_wrong_type", nullptr, "--set ads.failure_rate=often", 2,
                "--set ads.failure_rate=often: expected a number from 0 to 1, got \"often\""},
        Refused{"set_without_equals", nullptr, "--set ads.fill.rewarded", 2,
                "--set: expected KEY=VALUE, like ads.fill.rewarded=0, got \"ads.fill.rewarded\""}),
    [](const ::testing::TestParamInfo<Refused>& p) { return std::string(p.param.name); });

// Permission bits bind an ordinary user only, so these runs are another user's when the tests
// run as root; that user reads a copy of the data beside the store and writes in a folder of its own.
TEST_F(SettingsBinary, AnUnreadablePlayersFileIsAnErrorAndOneOutOfReachIsGoneWithout) {
  // mkdtemp creates the folder for its owner only; the other user has to be able to pass through
  // it to the data, the store and the config.
  fs::permissions(dir, fs::perms(0755));
  fs::copy(HM_DATA_DIR, dir / "data", fs::copy_options::recursive);
  fs::create_directories(dir / "run");
  fs::permissions(dir / "run", fs::perms::all);
  store = "--store '" + (dir / "run" / "prefs.sqlite").string() + "' --data '" + (dir / "data").string() + "'";
  const std::string as_player = environment + hm::testing::as_unprivileged();
  write(config, R"({"ads": {"failure_rate": 0.5}})");
  // The folder stays open and only the file is closed, so the file is found but cannot be read,
  // which stops the game.
  fs::permissions(config.parent_path(), fs::perms(0755));
  fs::permissions(config, fs::perms::none);
  const Outcome unreadable = run("", as_player);
  // A shell gives 126 for a command it cannot execute and 127 for one it cannot find, so neither
  // code says anything about the settings.
  if (unreadable.exit_code == 126 || unreadable.exit_code == 127) GTEST_SKIP() << "another user cannot run the binary here";
  EXPECT_EQ(unreadable.exit_code, 1) << unreadable.err;
  EXPECT_EQ(unreadable.err, "hedra-maze: " + config.string() + ": cannot be read (Permission denied)\n");
  EXPECT_FALSE(fs::exists(dir / "run" / "prefs.sqlite"));

  fs::permissions(config, fs::perms(0644));
  // Now the reverse: the file is readable but its folder is closed, so the game cannot even tell
  // whether the file exists. It says so on stderr and plays on.
  fs::permissions(config.parent_path(), fs::perms::none);
  const Outcome out_of_reach = run("", as_player);
  // Restored before the assertions, since a failed ASSERT leaves the test at once and TearDown has
  // to enter this folder to delete it.
  fs::permissions(config.parent_path(), fs::perms::owner_all);
  ASSERT_EQ(out_of_reach.exit_code, 0) << out_of_reach.err;
  EXPECT_NE(out_of_reach.err.find("cannot look for " + config.string()), std::string::npos) << out_of_reach.err;
  EXPECT_EQ(settings_of(out_of_reach)["ads.failure_rate"], 0.0) << "the defaults hold";
}

TEST_F(SettingsBinary, ABrokenDefaultsFileInTheDataFolderStopsTheGame) {
  const fs::path data = dir / "data";
  fs::copy(HM_DATA_DIR, data, fs::copy_options::recursive);
  // Overwrites the copied defaults with a single key. A player's file may name just a few
  // settings, but the defaults have to be complete, so the start fails on the absent
  // ads.fill.banner.
  write(data / "settings.json", R"({"ads": {"app_key": "4d617a65"}})");
  const Outcome r = run("--data '" + data.string() + "'", environment);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find((data / "settings.json").string() + ": ads.fill.banner: missing"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "prefs.sqlite"));
}

}  // namespace
