// The build settings read in layers: the data folder's defaults, the player's file, --set.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"

namespace {

namespace fs = std::filesystem;
using hm::SettingKind;
using hm::SettingRule;

// A rule's check answers with an empty string to accept a value and with the reason to refuse it;
// the loader appends the value. "ann" (3) passes, while "annabel" (7) gives: expected at most 4
// letters, got "annabel".
std::string short_text(const std::string& text) { return text.size() <= 4 ? std::string() : "expected at most 4 letters"; }

// One key of each kind, two of them in a nested group.
const std::vector<SettingRule>& fixture_rules() {
  // Static, so the reference handed out stays good after a load has returned. The two numbers are
  // the limits that the messages quote, as in "from -5 to 10"; text and flag messages quote none.
  // Messages that list a group's keys put them in alphabetical order (speed.runs, speed.walk), not
  // in the order of this table.
  static const std::vector<SettingRule> rules = {
      {"name", SettingKind::Text, 0, 0, short_text},
      {"speed.walk", SettingKind::Number, 0, 1, nullptr},
      {"speed.runs", SettingKind::WholeNumber, -5, 10, nullptr},
      {"music", SettingKind::Flag, 0, 0, nullptr},
  };
  return rules;
}

// Must give every key of fixture_rules(): a rule added there without a default here makes each
// load that reads this text fail with a "missing" problem.
constexpr const char* kFixtureDefaults =
    R"({"name": "ann", "speed": {"walk": 0.5, "runs": 3}, "music": true})";

// Gives each test a directory of its own holding valid defaults and no player's file. The fixture
// shares its name with the loader's result type, so inside it and its tests the result has to be
// written hm::SettingsLoad.
class SettingsLoad : public ::testing::Test {
protected:
  fs::path dir;
  fs::path defaults;
  // Only a path after SetUp: neither the file nor its "config" folder exists until a test writes
  // it.
  fs::path user;

  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test's name has a slash in it, as in "IsRefusedWithTheFlagNamed/no_key".
    // Left in, it would name a subfolder that doesn't exist and mkdtemp would fail.
    std::replace(name.begin(), name.end(), '/', '_');
    std::string pattern = (fs::temp_directory_path() / ("hm-settings-" + name + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so `pattern` holds the real path only after this
    // call. A failed assertion here ends SetUp, and the test body is not run.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    dir = pattern;
    defaults = dir / "settings.json";
    user = dir / "config" / "settings.json";
    write(defaults, kFixtureDefaults);
    hm::log::set_quiet(true);
    hm::log::clear();
  }
  // GoogleTest calls this after a failed assertion too, so the log's quiet mode doesn't leak into
  // later tests and the directory goes in either case.
  void TearDown() override {
    hm::log::set_quiet(false);
    fs::remove_all(dir);
  }
  static void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file, so a load that follows sees the whole text. An earlier file is replaced, not appended
    // to.
    std::ofstream(file, std::ios::trunc) << text;
  }
  // Each override is what would follow --set on the command line, in the form KEY=VALUE.
  hm::SettingsLoad read(std::vector<std::string> overrides = {}) {
    return hm::load_settings({.defaults = defaults, .user = user, .overrides = std::move(overrides)}, fixture_rules());
  }
  // One line per problem in the loader's order, so comparing the whole string also checks how many
  // there are and which comes first.
  static std::string joined(const hm::SettingsLoad& load) {
    std::string text;
    for (const std::string& p : load.problems) text += p + "\n";
    return text;
  }
};

TEST_F(SettingsLoad, TheGamesOwnDefaultsGiveEveryKeyItsRule) {
  // No player's file is passed, so the result depends on the data folder alone and not on the
  // machine running the test.
  const auto load = hm::load_settings({.defaults = fs::path(HM_DATA_DIR) / "settings.json", .user = std::nullopt, .overrides = {}}, hm::game_setting_rules());
  ASSERT_TRUE(load) << joined(load);
  EXPECT_EQ(load.values.size(), hm::game_setting_rules().size());
  hm::Settings settings;
  settings.use(load.values);
  EXPECT_EQ(settings.text("ads.app_key"), "4d617a65");
  for (const char* fill : {"ads.fill.banner", "ads.fill.interstitial", "ads.fill.rewarded"}) {
    EXPECT_EQ(settings.number(fill), 1.0) << fill;
  }
  EXPECT_EQ(settings.number("ads.load_seconds"), 0.5);
  EXPECT_EQ(settings.number("ads.failure_rate"), 0.0);
  EXPECT_EQ(settings.text("ads.device_model"), "") << "empty: the machine's own";
  EXPECT_EQ(settings.text("ads.os_description"), "");
  EXPECT_EQ(settings.text("ads.placements.continue"), "Rewarded_ContinueLevel");
  EXPECT_EQ(settings.text("ads.placements.extrapoints"), "Rewarded_ExtraPoints_menu");
  EXPECT_EQ(settings.text("ads.placements.extrapointsIneed"), "Rewarded_ExtraPoints_needmore");
  EXPECT_EQ(settings.text("ads.placements.rembads"), "Rewarded_RemoveBannerAds");
  EXPECT_EQ(settings.text("ads.placements.offer"), "Rewarded_Unlock_Trial_Char");
  EXPECT_EQ(settings.text("ads.placements.helppath"), "Rewarded_HelpPath_LevelID_");
}

TEST_F(SettingsLoad, ThePlayersFileOverridesTheDefaultsAndSetOverridesBoth) {
  write(user, R"({"speed": {"walk": 0.25, "runs": 7}, "name": "bo"})");
  // speed.runs passes through every layer: 3 from the defaults, 7 from the player's file, then -2
  // and finally 9 from the flags. The name is left to the file, and music is changed by a flag
  // only.
  const auto load = read({"speed.runs=-2", "music=false", "speed.runs=9"});
  // Fatal on failure, because a load with problems has no values and the lookups below would throw
  // instead of reporting what went wrong.
  ASSERT_TRUE(load) << joined(load);
  hm::Settings settings;
  settings.use(load.values);
  EXPECT_EQ(settings.text("name"), "bo");
  EXPECT_EQ(settings.number("speed.walk"), 0.25);
  EXPECT_EQ(settings.whole_number("speed.runs"), 9) << "the last --set of a key wins";
  EXPECT_FALSE(settings.flag("music"));
  EXPECT_EQ(load.values.at("name").source, user.string());
  EXPECT_EQ(load.values.at("speed.runs").source, "--set");
  // The load above took music from a flag, so its default's source shows only in a second load
  // without flags.
  const auto untouched = hm::load_settings({.defaults = defaults, .user = user, .overrides = {}}, fixture_rules());
  EXPECT_EQ(untouched.values.at("music").source, defaults.string()) << "a key the player's file leaves keeps its default";
}

// A path to a file that isn't there and no path at all are both accepted. The defaults get no such
// leave: a missing one is a problem.
TEST_F(SettingsLoad, AMissingPlayersFileIsNoOverride) {
  const auto load = read();
  ASSERT_TRUE(load) << joined(load);
  EXPECT_EQ(std::get<std::string>(load.values.at("name").value), "ann");
  EXPECT_TRUE(hm::load_settings({.defaults = defaults, .user = std::nullopt, .overrides = {}}, fixture_rules())) << "no player's file at all";
}

// A player's file at fault: the message names the file, the key and the value.
struct BadFile {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  const char* text;
  const char* message;  // after "<file>: "
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of BadFile.
void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.name; }

// SettingsLoad already derives from ::testing::Test. WithParamInterface adds only the parameter,
// where TestWithParam would bring in a second Test base.
class SettingsBadFile : public SettingsLoad, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SettingsBadFile, IsRefusedWithTheFileKeyAndValueNamed) {
  write(user, GetParam().text);
  const auto load = read();
  EXPECT_FALSE(load);
  EXPECT_FALSE(load.only_flags) << "a file at fault is not a bad flag";
  EXPECT_TRUE(load.values.empty()) << "nothing is used from a load with problems";
  ASSERT_EQ(load.problems.size(), 1u) << joined(load);
  const std::string expected = user.string() + ": " + GetParam().message;
  // A row whose message ends in "(" is compared as a prefix: rfind from position 0 can match only
  // at the start. Other rows must match in full, so a new message should end in "(" only if its
  // remainder is left open.
  if (expected.back() == '(') {  // the rest is the JSON reader's own account of where
    EXPECT_EQ(load.problems[0].rfind(expected, 0), 0u) << load.problems[0];
  } else {
    EXPECT_EQ(load.problems[0], expected);
  }
}

// 18446744073709551615 is the largest unsigned 64-bit number. Squeezed into a signed one it would
// become -1, which lies within -5 to 10, so the row shows that the range is judged on the number
// as written. An unknown group is reported once under its own name, not once per key inside it.
// Values are printed back as compact JSON, which turns [1, 2] into [1,2].
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsBadFile,
    ::testing::Values(
        BadFile{"number_as_text", R"({"speed": {"walk": "fast"}})", "speed.walk: expected a number from 0 to 1, got \"fast\""},
        BadFile{"number_out_of_range", R"({"speed": {"walk": 1.5}})", "speed.walk: expected a number from 0 to 1, got 1.5"},
        BadFile{"number_as_flag", R"({"speed": {"walk": true}})", "speed.walk: expected a number from 0 to 1, got true"},
        BadFile{"whole_number_fraction", R"({"speed": {"runs": 2.5}})", "speed.runs: expected a whole number from -5 to 10, got 2.5"},
        BadFile{"whole_number_too_large", R"({"speed": {"runs": 18446744073709551615}})",
                "speed.runs: expected a whole number from -5 to 10, got 18446744073709551615"},
        BadFile{"flag_as_text", R"({"music": "yes"})", "music: expected true or false, got \"yes\""},
        BadFile{"flag_as_number", R"({"music": 1})", "music: expected true or false, got 1"},
        BadFile{"text_as_null", R"({"name": null})", "name: expected a text, got null"},
        BadFile{"text_its_check_refuses", R"({"name": "annabel"})", "name: expected at most 4 letters, got \"annabel\""},
        BadFile{"unknown_key_near_a_known_one", R"({"speed": {"wlak": 0.5}})",
                "speed.wlak: unknown setting \"speed.wlak\" (did you mean speed.walk?)"},
        BadFile{"unknown_key", R"({"colour": "red"})", "colour: unknown setting \"colour\""},
        BadFile{"unknown_group", R"({"sound": {"music": true}})", "sound: unknown setting \"sound\""},
        BadFile{"group_given_a_value", R"({"speed": 1})", "speed: a group of settings (speed.runs, speed.walk), expected an object, got 1"},
        BadFile{"dotted_name", R"({"speed.walk": 0.5})",
                "\"speed.walk\": write one name per level, as nested objects ({\"speed\": {\"walk\": …}})"},
        BadFile{"not_json", "{\"name\": \"bo\",}", "not valid JSON ("},
        BadFile{"empty", "", "not valid JSON ("},
        BadFile{"not_an_object", "[1, 2]", "expected a JSON object of settings, got [1,2]"}),
    [](const ::testing::TestParamInfo<BadFile>& p) { return std::string(p.param.name); });

TEST_F(SettingsLoad, AFileThatIsNotJsonSaysWhere) {
  write(user, "{\n  \"name\": \"bo\",\n}\n");
  const auto load = read();
  ASSERT_EQ(load.problems.size(), 1u) << joined(load);
  EXPECT_NE(load.problems[0].find("line 3"), std::string::npos) << load.problems[0];
}

TEST_F(SettingsLoad, EveryProblemOfAFileIsNamedAtOnce) {
  // Three separate faults: 2 is above walk's limit of 1, runs is a text, and musik is unknown.
  // Stopping at the first would give one problem.
  write(user, R"({"speed": {"walk": 2, "runs": "x"}, "musik": true})");
  const auto load = read();
  EXPECT_EQ(load.problems.size(), 3u) << joined(load);
}

TEST_F(SettingsLoad, TheDefaultsMustGiveEveryKeyAndNoOther) {
  write(defaults, R"({"name": "ann", "speed": {"walk": 0.5}, "music": true, "extra": 1})");
  auto load = hm::load_settings({.defaults = defaults, .user = std::nullopt, .overrides = {}}, fixture_rules());
  // Unknown keys are expected before missing ones.
  EXPECT_EQ(joined(load), defaults.string() + ": extra: unknown setting \"extra\"\n" + defaults.string() +
                              ": speed.runs: missing; every setting has its default here\n");
  fs::remove(defaults);
  load = hm::load_settings({.defaults = defaults, .user = std::nullopt, .overrides = {}}, fixture_rules());
  EXPECT_EQ(joined(load), defaults.string() + ": no such file (the game's data folder is incomplete)\n");
  // The path exists again, now as a folder, which has to be told apart from a missing file. The
  // file was removed first because a folder can't be made where a file stands.
  fs::create_directories(defaults);
  load = hm::load_settings({.defaults = defaults, .user = std::nullopt, .overrides = {}}, fixture_rules());
  EXPECT_EQ(joined(load), defaults.string() + ": not a file\n");
}

// A player's file that is a FIFO or a device is refused at once, not read until it ends.
TEST_F(SettingsLoad, APlayersFileThatIsNoPlainFileIsRefusedWithoutReadingIt) {
  fs::create_directories(user.parent_path());
  // Opening a FIFO to read normally waits for a writer, and none ever comes here, so a loader that
  // opened it first would hang the test.
  ASSERT_EQ(mkfifo(user.c_str(), 0600), 0);
  EXPECT_EQ(joined(read()), user.string() + ": not a file\n");
  fs::remove(user);
  // The link is judged by what it points to. /dev/zero never reaches an end, so reading it whole
  // would not finish.
  fs::create_symlink("/dev/zero", user);
  EXPECT_EQ(joined(read()), user.string() + ": not a file\n");
}

// A --set at fault names the flag as typed.
struct BadFlag {
  const char* name;
  const char* text;
  const char* message;  // after "--set <text>: "
};
void PrintTo(const BadFlag& bad, std::ostream* out) { *out << bad.text; }

class SettingsBadFlag : public SettingsLoad, public ::testing::WithParamInterface<BadFlag> {};

TEST_P(SettingsBadFlag, IsRefusedWithTheFlagNamed) {
  // A valid flag goes first: it must add no problem of its own, and it doesn't save the load from
  // the bad one.
  const auto load = read({"name=bo", GetParam().text});
  EXPECT_FALSE(load);
  EXPECT_TRUE(load.only_flags);
  EXPECT_EQ(joined(load), std::string("--set ") + GetParam().text + ": " + GetParam().message + "\n");
}

// Flag values arrive as text, so messages quote them: "1.01" here, against a bare 1.5 from a file.
// "nan" needs its own row because comparisons with it are false, so a test for below 0 or above 1
// would let it through. "2.0" is refused although it equals a whole number, and twenty nines don't
// fit in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsBadFlag,
    ::testing::Values(
        BadFlag{"no_equals", "speed.walk", "expected KEY=VALUE, got \"speed.walk\""},
        BadFlag{"no_key", "=1", "expected KEY=VALUE, got \"=1\""},
        BadFlag{"unknown_key", "speed.wlk=1", "unknown setting \"speed.wlk\" (did you mean speed.walk?)"},
        BadFlag{"group", "speed=1", "speed is a group of settings; set one of its keys (speed.runs, speed.walk)"},
        BadFlag{"number_as_word", "speed.walk=fast", "expected a number from 0 to 1, got \"fast\""},
        BadFlag{"number_empty", "speed.walk=", "expected a number from 0 to 1, got \"\""},
        BadFlag{"number_out_of_range", "speed.walk=1.01", "expected a number from 0 to 1, got \"1.01\""},
        BadFlag{"number_trailing_text", "speed.walk=0.5s", "expected a number from 0 to 1, got \"0.5s\""},
        BadFlag{"number_not_finite", "speed.walk=nan", "expected a number from 0 to 1, got \"nan\""},
        BadFlag{"whole_number_fraction", "speed.runs=2.0", "expected a whole number from -5 to 10, got \"2.0\""},
        BadFlag{"whole_number_out_of_range", "speed.runs=-6", "expected a whole number from -5 to 10, got \"-6\""},
        BadFlag{"whole_number_beyond_any", "speed.runs=99999999999999999999",
                "expected a whole number from -5 to 10, got \"99999999999999999999\""},
        BadFlag{"flag_as_number", "music=1", "expected true or false, got \"1\""},
        BadFlag{"text_its_check_refuses", "name=annabel", "expected at most 4 letters, got \"annabel\""}),
    [](const ::testing::TestParamInfo<BadFlag>& p) { return std::string(p.param.name); });

TEST_F(SettingsLoad, SetValuesAreReadByTheKindOfTheirRule) {
  // 1e-1 must parse to the very double that the literal 0.1 gives, as the comparison is exact. A
  // leading plus is allowed, and "a=b" is three letters, short enough for the name's check.
  const auto load = read({"speed.walk=1e-1", "speed.runs=+4", "music=false", "name=a=b"});
  ASSERT_TRUE(load) << joined(load);
  EXPECT_EQ(std::get<double>(load.values.at("speed.walk").value), 0.1);
  EXPECT_EQ(std::get<long long>(load.values.at("speed.runs").value), 4);
  EXPECT_EQ(std::get<bool>(load.values.at("music").value), false);
  EXPECT_EQ(std::get<std::string>(load.values.at("name").value), "a=b") << "the value is all after the first '='";
  EXPECT_TRUE(read({"name="})) << "an empty text is a text";
}

// The same key is wrong in both places and counts twice, once per source. only_flags holds only if
// no file is at fault.
TEST_F(SettingsLoad, ABadFileAndABadFlagAreBothNamedAndTheFileDecides) {
  write(user, R"({"music": "on"})");
  const auto load = read({"music=on"});
  EXPECT_FALSE(load.only_flags);
  EXPECT_EQ(load.problems.size(), 2u) << joined(load);
}

struct UserPath {
  const char* name;
  // Unset (nullopt) and set but empty ("") are separate inputs, though both fall back to the home
  // folder.
  std::optional<std::string> xdg_config_home;
  std::optional<std::string> home;
  std::optional<std::string> path;
};
void PrintTo(const UserPath& c, std::ostream* out) { *out << c.name; }

class SettingsUserPath : public ::testing::TestWithParam<UserPath> {};

TEST_P(SettingsUserPath, FollowsTheXdgRules) {
  // Both variables come in as arguments, so the cases run without touching the process's
  // environment.
  const auto path = hm::user_settings_path_for(GetParam().xdg_config_home, GetParam().home);
  EXPECT_EQ(path ? std::optional<std::string>(path->string()) : std::nullopt, GetParam().path);
}

// A relative XDG folder such as "cfg" is passed over in favour of the home folder. A relative home
// leaves nothing to build on, so the result is no path rather than one that depends on the working
// directory.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsUserPath,
    ::testing::Values(UserPath{"xdg", "/cfg", "/home/ana", "/cfg/hedra-maze/settings.json"},
                      UserPath{"xdg_empty", "", "/home/ana", "/home/ana/.config/hedra-maze/settings.json"},
                      UserPath{"xdg_relative", "cfg", "/home/ana", "/home/ana/.config/hedra-maze/settings.json"},
                      UserPath{"home_only", std::nullopt, "/home/ana", "/home/ana/.config/hedra-maze/settings.json"},
                      UserPath{"neither", std::nullopt, std::nullopt, std::nullopt},
                      UserPath{"relative_home", std::nullopt, "ana", std::nullopt}),
    [](const ::testing::TestParamInfo<UserPath>& p) { return std::string(p.param.name); });

// A wrong key or kind in a getter throws, unlike bad input from a player, which comes back as a
// problem text. speed.walk holds 0.5 as a number and isn't converted for whole_number().
TEST_F(SettingsLoad, ReadingAKeyOfAnotherKindOrNoneIsAFaultInTheCode) {
  const auto load = read();
  hm::Settings settings;
  settings.use(load.values);
  EXPECT_THROW((void)settings.number("name"), std::logic_error);
  EXPECT_THROW((void)settings.whole_number("speed.walk"), std::logic_error);
  EXPECT_THROW((void)settings.text("speed"), std::logic_error) << "a group is no key";
  EXPECT_THROW((void)settings.flag("musik"), std::logic_error);
}

// set() returns an empty string on success and otherwise the same text a load would give for that
// flag. The refused 2 leaves the 0.75 set just before, not the default 0.5.
TEST_F(SettingsLoad, SetChangesOneValueAsTheFlagWouldOrNothing) {
  hm::Settings settings;
  settings.use(read().values);
  EXPECT_EQ(settings.set("speed.walk=0.75"), "");
  EXPECT_EQ(settings.number("speed.walk"), 0.75);
  EXPECT_EQ(settings.set("speed.walk=2"), "--set speed.walk=2: expected a number from 0 to 1, got \"2\"");
  EXPECT_EQ(settings.number("speed.walk"), 0.75) << "a refused change changes nothing";
  EXPECT_EQ(settings.set("nam=x"), "--set nam=x: unknown setting \"nam\" (did you mean name?)");
}

// A World whose settings were never given reads the data folder's defaults on first use.
TEST(SettingsOfAWorld, WithoutGivenSettingsAreTheDataFoldersDefaults) {
  hm::Preferences prefs{std::make_unique<hm::MemoryStore>()};
  hm::World world{prefs};
  EXPECT_EQ(hm::settings(world).text("ads.app_key"), "4d617a65");
  EXPECT_EQ(hm::settings(world).set("ads.fill.rewarded=0"), "");
  // Each hm::settings(world) call has to reach the same object: the data folder's default for this
  // key is 1.0, so reading the file again would bring 1.0 back.
  EXPECT_EQ(hm::settings(world).number("ads.fill.rewarded"), 0.0) << "a change stays: the defaults are read once";
}

}  // namespace
