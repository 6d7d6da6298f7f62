// The hedra-maze binary as players, support and scripts call it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

#include "support/run_binary.hpp"

namespace {

using Outcome = hm::testing::BinaryOutcome;

// `environment` is shell text for the front of the command line, so callers end it with a space,
// as in "env -u DISPLAY " or "HEDRA_MAZE_DATA=... ".
Outcome run(const std::string& arguments, const std::string& environment = "") {
  return hm::testing::run_binary(arguments, environment);
}

// GoogleTest builds a new fixture for each test, and for each case of a table, so no test sees a
// store or folder left by another. Tests put `store` in front of the arguments they try, then read
// the output back through `summary_of` or `last_json`.
class CommandLine : public ::testing::Test {
protected:
  std::filesystem::path dir;
  std::string store;
  void SetUp() override {
    // A folder of this run's own: the ci and asan suites, or two checkouts, may run the same
    // test at the same time, and a folder named after the test alone would be shared.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A slash left in the name would make mkdtemp look for a parent folder that does not exist,
    // and it would fail.
    std::replace(name.begin(), name.end(), '/', '_');  // a case of a table: Test/case
    // mkdtemp needs the six X at the very end and writes the name it chose over them, so `pattern`
    // must be a writable string and holds the real folder afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / ("hm-cli-" + name + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    dir = pattern;
    // mkdtemp makes the folder with mode 0700, which would shut out the unprivileged run in
    // AnUnreadableLevelFileIsNamedWithTheReason before it reached the level file.
    std::filesystem::permissions(dir, std::filesystem::perms(0755));  // a run as another user looks in
    // Only the path is put together here. The file does not exist until a run creates it, which
    // lets tests use its absence as proof that a refused run wrote nothing.
    store = "--store " + (dir / "prefs.sqlite").string();
  }
  // GoogleTest calls this after a failed ASSERT as well, so the folder is removed whether the test
  // passed or not.
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The run's summary line in the output.
  static nlohmann::json summary_of(const std::string& out) {
    // The line is recognised by its first key, so "level" has to stay first in the summary.
    // Without such a line the result is null, and a lookup such as summary["level"] then gives
    // null and fails the comparison instead of throwing.
    const auto start = out.find("{\"level\"");
    if (start == std::string::npos) return {};
    // If no newline follows, find gives npos, and npos - start is still at least the length that
    // is left; substr cuts it at the end of the text. The last argument turns exceptions off, so
    // bad JSON comes back as a discarded value.
    return nlohmann::json::parse(out.substr(start, out.find('\n', start) - start), nullptr, false);
  }
  // The last line of the output that is a JSON object.
  static nlohmann::json last_json(const std::string& out) {
    // Stays null when no line starts with a brace. Each later match replaces the earlier one, so
    // with --dump-state this is the dump and without it the summary. A JSON object has to sit on
    // one line to be read.
    nlohmann::json found;
    std::size_t start = 0;
    while (start < out.size()) {
      const std::size_t end = out.find('\n', start);
      const std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!line.empty() && line.front() == '{') found = nlohmann::json::parse(line, nullptr, false);
      // A last line without a newline has been handled by now; going on would make start = npos +
      // 1, which is 0, and the loop would begin again.
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return found;
  }
};

struct BadArguments {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
  // must be unique within the table.
  const char* name;
  const char* arguments;
  // Without the leading "hedra-maze: " and the final newline, which the test adds.
  const char* message;  // the whole complaint, option and value named
};

// GoogleTest finds this by argument type when it describes a case, so it must stay in the
// namespace of BadArguments. Without it a failure would show the struct as raw bytes.
void PrintTo(const BadArguments& bad, std::ostream* out) { *out << bad.arguments; }

// CommandLine already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class CommandLineErrors : public CommandLine, public ::testing::WithParamInterface<BadArguments> {};

TEST_P(CommandLineErrors, ExitTwoWithAMessageNamingTheOptionAndValueAndWriteNothing) {
  // The tried arguments go last. That is what leaves "--frames" truly without a value, and in the
  // store_empty case it puts a second, empty --store after the good one.
  const Outcome r = run(store + " --headless " + GetParam().arguments);
  EXPECT_EQ(r.exit_code, 2) << r.out;
  // The comparison covers the whole output, so an extra warning or a second line of usage text
  // fails the test too.
  EXPECT_EQ(r.out, std::string("hedra-maze: ") + GetParam().message + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite")) << "a refused run opens no store";
}

// Bad form and bad range have separate messages: "1e2" is not accepted as a whole number, while
// "0" is one but lies below 1. Twenty nines exceed even an unsigned 64-bit integer (about 1.8e19)
// and must still get the range message, not the form message. Likewise 1e400 is beyond a double
// (about 1.8e308) and must not slip through as infinity. The quotes in "--store ''" are for the
// shell, which hands over an empty argument. In "--level 1 7" the option takes the 1, which leaves
// the 7 over.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineErrors,
    ::testing::Values(
        BadArguments{"frames_not_a_number", "--frames x", "--frames: expected a whole number, got \"x\""},
        BadArguments{"frames_fraction", "--frames 1.5", "--frames: expected a whole number, got \"1.5\""},
        BadArguments{"frames_exponent", "--frames 1e2", "--frames: expected a whole number, got \"1e2\""},
        BadArguments{"frames_zero", "--frames 0", "--frames: expected a whole number from 1 to 2147483647, got \"0\""},
        BadArguments{"frames_beyond_any_integer", "--frames 99999999999999999999",
                     "--frames: expected a whole number from 1 to 2147483647, got \"99999999999999999999\""},
        BadArguments{"frames_without_value", "--frames", "--frames: expected a value after it"},
        BadArguments{"windowed_half", "--windowed 12x", "--windowed: expected WIDTHxHEIGHT, like 1280x720, got \"12x\""},
        BadArguments{"windowed_zero", "--windowed 0x0",
                     "--windowed: expected a width and a height from 64 to 16384, like 1280x720, got \"0x0\""},
        BadArguments{"windowed_zeros", "--windowed 00x00",
                     "--windowed: expected a width and a height from 64 to 16384, like 1280x720, got \"00x00\""},
        BadArguments{"level_out_of_range", "--level 9", "--level: expected a whole number from 1 to 8, got \"9\""},
        BadArguments{"level_hex", "--level 0x2", "--level: expected a whole number, got \"0x2\""},
        BadArguments{"max_seconds_negative", "--max-seconds -3", "--max-seconds: expected a positive number of seconds, got \"-3\""},
        BadArguments{"max_seconds_overflow", "--max-seconds 1e400",
                     "--max-seconds: expected a positive number of seconds, got \"1e400\""},
        BadArguments{"max_seconds_infinite", "--max-seconds inf", "--max-seconds: expected a positive number of seconds, got \"inf\""},
        BadArguments{"aa_unknown", "--aa smaa", "--aa: expected auto, off, fxaa, msaa, msaa2, msaa4 or msaa8, got \"smaa\""},
        BadArguments{"render_scale_too_small", "--render-scale 0.25",
                     "--render-scale: expected a fraction from 0.5 to 1 (or 50% to 100%), got \"0.25\""},
        BadArguments{"store_empty", "--store ''", "--store: expected a file path, got \"\""},
        BadArguments{"script_missing", "--script /no/such/script.jsonl",
                     "--script: expected a file, got \"/no/such/script.jsonl\" (no such file)"},
        BadArguments{"data_missing", "--data /no/such/folder", "--data: no game data in \"/no/such/folder\" (no such folder)"},
        BadArguments{"unknown_option", "--bogus", "unknown option \"--bogus\""},
        BadArguments{"stray_argument", "--level 1 7", "unexpected argument \"7\""}),
    [](const ::testing::TestParamInfo<BadArguments>& p) { return std::string(p.param.name); });

// "12x" starts with a valid number, so a parser that stops at the first odd character would
// quietly store 12.
TEST_F(CommandLine, APrefsValueThatIsNoNumberIsNamed) {
  const Outcome r = run(store + " prefs set K int 12x");
  EXPECT_EQ(r.exit_code, 2) << r.out;
  EXPECT_NE(r.out.find("12x"), std::string::npos) << r.out;
}

TEST_F(CommandLine, VersionAndHelp) {
  // rfind with position 0 can match only at the start, so this asks whether the output begins with
  // the name, whatever version follows.
  EXPECT_EQ(run("--version").out.rfind("hedra-maze ", 0), 0u);
  const Outcome help = run("--help");
  EXPECT_EQ(help.exit_code, 0);
  for (const char* option : {"--store", "--data", "--headless", "--frames", "--windowed", "--fullscreen", "--no-vsync",
                             "--screenshot", "--level", "--bot", "--script", "--max-seconds", "--dump-state", "--aa",
                             "--render-scale", "--set"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option << " missing from:\n" << help.out;
  }
  EXPECT_EQ(help.out.find('{'), std::string::npos) << "no parser notation such as {false}:\n" << help.out;
  EXPECT_NE(help.out.find("ends when a level is finished, or after 36000 frames"), std::string::npos)
      << "--help says how long a headless run lasts:\n" << help.out;
}

// "-5" begins like an option and must still be taken as the value. 95.25 is exact in binary, so it
// prints back unchanged. Lives is stored first but listed second: the list goes by key, and '0'
// sorts before 'L'.
TEST_F(CommandLine, PrefsToolRoundTripsNegativeNumbersAndFloats) {
  EXPECT_EQ(run(store + " prefs set Lives int -5").exit_code, 0);
  EXPECT_EQ(run(store + " prefs set 0HScoreLevel3 float 95.25").exit_code, 0);
  EXPECT_EQ(run(store + " prefs get Lives").out, "-5\n");
  EXPECT_EQ(run(store + " prefs list").out, "0HScoreLevel3\tfloat\t95.25\nLives\tint\t-5\n");
  // A missing key gives 1, which a script can tell from the 2 of a bad argument.
  EXPECT_EQ(run(store + " prefs get Missing").exit_code, 1);
}

TEST_F(CommandLine, HeadlessFramesRunWithoutADisplay) {
  // Nothing steers the runner in these 120 frames, so the level is not finished and the stars stay
  // at 0. Without --dump-state the summary is the last JSON line, so `last_json` finds it.
  const Outcome direct = run(store + " --headless --frames 120 --level 2", "env -u DISPLAY ");
  EXPECT_EQ(direct.exit_code, 0) << direct.out;
  const auto summary = last_json(direct.out);
  ASSERT_TRUE(summary.is_object()) << direct.out;
  EXPECT_EQ(summary["level"], 2);
  EXPECT_EQ(summary["stars"], 0);
}

// Compares three accounts of one run: the printed summary, the stored prefs and the labels on
// screen. The bot's exact time and points are not fixed here, only that all three agree, so a
// change in its route does not break the test.
TEST_F(CommandLine, TheBotPrintsTheRunAndTheStoreAgrees) {
  const Outcome r = run(store + " --headless --level 1 --bot --dump-state");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // The summary comes first, the state dump last.
  const auto dump = last_json(r.out);
  ASSERT_TRUE(dump.contains("prefs")) << r.out;
  const std::string summary_line = r.out.substr(r.out.find("{\"level\""));
  const auto summary = nlohmann::json::parse(summary_line.substr(0, summary_line.find('\n')));
  EXPECT_EQ(summary["level"], 1);
  EXPECT_EQ(summary["stars"], 3);
  EXPECT_EQ(summary["hedra"], summary["points"]);
  // The total equals this one run's hedra only because the store began empty.
  EXPECT_EQ(dump["prefs"]["SaveTotalScore"], summary["hedra"]);
  // Keys count levels from 0 while --level and the summary count from 1, so level 1 is stored
  // under Level0.
  EXPECT_EQ(dump["prefs"]["0HScoreStringLevel0"], summary["clock"]);
  EXPECT_EQ(dump["prefs"]["Controls_Joystick"], "cojo") << "a first level start chooses the joystick";
  EXPECT_EQ(dump["labels"]["Canvas/OnScreen_GUI/TimerText"], summary["clock"]);
  // Labels go by their path, so the two button captions are both there.
  EXPECT_EQ(dump["labels"]["Canvas/OnScreen_GUI/Jump_Joy/Caption"], "JUMP");
  EXPECT_EQ(dump["labels"]["Canvas/OnScreen_GUI/Joystick_180button/Caption"], "180");
}

TEST_F(CommandLine, WithoutALevelTheGameStartsInTheMenuAndLeavesTheControlChoiceToThePlayer) {
  const Outcome r = run(store + " --headless --frames 30 --dump-state");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const auto dump = last_json(r.out);
  // The whole object is compared, so an added or renamed field in "scene" fails here as well.
  EXPECT_EQ(dump["scene"], nlohmann::json::parse(R"({"index": 0, "name": "menu"})")) << r.out;
  EXPECT_EQ(dump["time_scale"], 1.0);
  EXPECT_FALSE(dump["prefs"].contains("Controls_Joystick")) << "only a direct level start chooses for the player";
  // Level 0 stands for a run that played no level. Comparing the full object also shows that
  // "runner_visible" is left out of such a run's line.
  EXPECT_EQ(summary_of(r.out), nlohmann::json::parse(R"({"level": 0, "time": 0.0, "clock": "", "points": 0, "stars": 0, "hedra": 0})"));
}

// In swipe mode the bot plays with swipes; the stored mode stays the player's.
TEST_F(CommandLine, TheBotFinishesASwipeModeLevelWithThreeStars) {
  // Has to be stored before the run: a level start with no control mode in the store would choose
  // the joystick, and the bot would not play by swipes.
  ASSERT_EQ(run(store + " prefs set Controls_Swipe string cosw").exit_code, 0);
  const Outcome r = run(store + " --headless --level 3 --bot --dump-state");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const auto dump = last_json(r.out);
  EXPECT_EQ(dump["prefs"]["Controls_Swipe"], "cosw");
  EXPECT_FALSE(dump["prefs"].contains("Controls_Joystick"));
  // Level2 is the key of level 3, as keys count from 0.
  EXPECT_TRUE(dump["prefs"].contains("0HScoreLevel2")) << "the level was finished: " << r.out;
  const auto summary = summary_of(r.out);
  EXPECT_EQ(summary["level"], 3);
  EXPECT_EQ(summary["stars"], 3);
}

// From the menu the bot takes the player's way into level 1 (Play, the level, the joystick when
// asked) and the run ends when level 1 is finished.
TEST_F(CommandLine, TheBotPlaysLevelOneFromTheMenu) {
  // A short trial run that shows whether the menu has anything active for the bot to press; if
  // not, the test is skipped rather than failed.
  const Outcome menu = run(store + " --headless --frames 2 --dump-state");
  if (last_json(menu.out)["active"].empty()) GTEST_SKIP() << "this build's menu scene has no interface yet";
  // The trial run used the same store. Removing it lets the bot start as a new player, with no
  // control mode chosen, so that the game has to ask.
  std::filesystem::remove(dir / "prefs.sqlite");
  // No --frames or --max-seconds here: finishing the level is what should end the run.
  const Outcome r = run(store + " --headless --bot --dump-state");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const auto dump = last_json(r.out);
  // The menu is scene 0 and level 1 is scene 1, so the dump shows that the run ended in the level
  // and did not go back to the menu.
  EXPECT_EQ(dump["scene"]["index"], 1) << r.out;
  EXPECT_EQ(dump["prefs"]["Controls_Joystick"], "cojo") << "the bot chose the joystick when the game asked";
  const auto summary = summary_of(r.out);
  EXPECT_EQ(summary["level"], 1);
  EXPECT_EQ(summary["stars"], 3);
  EXPECT_EQ(dump["prefs"]["0HScoreStringLevel0"], summary["clock"]);
}

// Every level run, started directly or from the menu, ends its line with the share of frames
// that showed the runner, two decimals always.
TEST_F(CommandLine, ABotRunSaysHowMuchOfItShowedTheRunner) {
  // The empty string adds no --level, which starts the second round in the menu.
  for (const char* start : {" --level 1", ""}) {
    SCOPED_TRACE(*start ? start : "from the menu");
    // Otherwise the second round would find the first one's scores and control choice, and would
    // not be a first start.
    std::filesystem::remove(dir / "prefs.sqlite");
    const Outcome r = run(store + " --headless --bot" + start);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const auto summary = summary_of(r.out);
    ASSERT_EQ(summary["level"], 1) << r.out;
    ASSERT_TRUE(summary["runner_visible"].is_number()) << r.out;
    EXPECT_GE(summary["runner_visible"].get<double>(), 0.0);
    EXPECT_LE(summary["runner_visible"].get<double>(), 1.0);
    // The decimals are checked in the raw text because parsing loses them: 1.00 and 1.0 become the
    // same number.
    const std::string line = r.out.substr(r.out.find("{\"level\""));
    const auto field = line.find("\"runner_visible\":");
    ASSERT_NE(field, std::string::npos) << line;
    // 17 is the length of "runner_visible": with its quotes and colon. The value is read up to the
    // closing brace, so the field must be the last one in the line. For 0.97} this gives "0.97",
    // four characters with the point at index 1.
    const std::string value = line.substr(field + 17, line.find('}', field) - field - 17);
    EXPECT_EQ(value.size(), 4u) << "two decimals: " << value;
    EXPECT_EQ(value[1], '.') << value;
  }
}

// One faulty script line, placed second by the test, and a part of the complaint it must cause.
struct BadScript {
  const char* name;
  const char* second_line;
  const char* message;
};

void PrintTo(const BadScript& bad, std::ostream* out) { *out << bad.second_line; }

class BadScripts : public CommandLine, public ::testing::WithParamInterface<BadScript> {};

// The whole script is read before the store is touched: a fault on any line leaves it as it was
// (a first level start would otherwise have chosen the joystick controls already).
TEST_P(BadScripts, AreNamedByFileAndLineAndWriteNothing) {
  std::ofstream(dir / "input.jsonl") << "{\"joystick\": [0, 1]}\n" << GetParam().second_line << "\n";
  const Outcome r = run(store + " --headless --level 1 --script " + (dir / "input.jsonl").string());
  EXPECT_EQ(r.exit_code, 2) << r.out;
  // The 2 shows that lines are counted from 1.
  EXPECT_NE(r.out.find("input.jsonl:2: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(GetParam().message), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("{\"level\""), std::string::npos) << "nothing ran:\n" << r.out;
  EXPECT_EQ(run(store + " prefs list").out, "") << "the store is as it was";
}

// Each number here is valid JSON but does not fit its target. 1e400 is too large for a double.
// 4294967297 is 2^32 + 1, which cut down to 32 bits would be 1, a repeat count that looks fine, so
// the range must be checked before the value is narrowed. 1e10 is read as a floating-point number,
// which is why the message shows it as 10000000000.0.
INSTANTIATE_TEST_SUITE_P(Table, BadScripts,
                         ::testing::Values(BadScript{"malformed_json", "{\"joystick\": [0, 1}", "not valid JSON"},
                                           BadScript{"number_beyond_double", "{\"joystick\": [1e400, 0]}", "out of range"},
                                           BadScript{"touch_id_beyond_int", "{\"touches\": [{\"id\": 1e10, \"phase\": \"began\"}]}",
                                                     "touch \"id\" must be a whole number from 0 to 2147483647, got 10000000000.0"},
                                           BadScript{"repeat_beyond_int", "{\"repeat\": 4294967297}",
                                                     "\"repeat\" must be a whole number from 1 to 2147483647, got 4294967297"}),
                         [](const ::testing::TestParamInfo<BadScript>& p) { return std::string(p.param.name); });

// Unlike a BadScript line, this one is well formed and fails only when it is played, because the
// thing it names cannot be touched at that moment.
struct UnplayableLine {
  const char* name;
  const char* line;
  const char* message;  // after "FILE:3: ", before the reason in brackets the lookup gives
};

void PrintTo(const UnplayableLine& c, std::ostream* out) { *out << c.line; }

class UnplayableLines : public CommandLine, public ::testing::WithParamInterface<UnplayableLine> {};

// A tap or click on something the player could not touch stops the run at that line: the
// message names the file, the line and the name, and the exit code is 2.
TEST_P(UnplayableLines, StopTheRunWithExitTwoNamingTheLine) {
  // The faulty line stands third, between valid ones: the run has to play up to it and must not
  // skip it and go on to the fourth.
  std::ofstream(dir / "input.jsonl") << "{\"joystick\": [0, 1], \"repeat\": 30}\n{\"joystick\": [0, 0]}\n"
                                     << GetParam().line << "\n{\"joystick\": [0, 1], \"repeat\": 30}\n";
  const std::string script = (dir / "input.jsonl").string();
  const Outcome r = run(store + " --headless --level 1 --frames 200 --script " + script);
  EXPECT_EQ(r.exit_code, 2) << r.out;
  // Ends with the opening bracket. What follows is the lookup's own reason, which is left open
  // here apart from its closing bracket and newline.
  const std::string start = "hedra-maze: " + script + ":3: " + GetParam().message + " (";
  EXPECT_EQ(r.out.substr(0, start.size()), start) << r.out;
  // The first newline is also the last character, so nothing is printed before or after the
  // complaint, not even a summary of the part that was played.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line:\n" << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 2), ")\n") << r.out;
}

// Both names belong to the menu, and the run is in level 1. A tap and a click are looked up in
// different ways, hence the two wordings.
INSTANTIATE_TEST_SUITE_P(
    Table, UnplayableLines,
    ::testing::Values(UnplayableLine{"tap_on_a_menu_object_in_a_level", R"({"tap": "L4"})",
                                     "\"L4\" is not on screen"},
                      UnplayableLine{"click_on_a_menu_button_in_a_level", R"({"click": "Play_Button"})",
                                     "no visible button \"Play_Button\""}),
    [](const ::testing::TestParamInfo<UnplayableLine>& p) { return std::string(p.param.name); });

TEST_F(CommandLine, WithoutADisplayAWindowRunSaysSoAndPlaysNothing) {
  // The env call comes after the prefix, next to the program, so the three variables are gone even
  // if the prefix sets one of them.
  const Outcome r = run(store + " --level 1 --frames 30", std::string(hm::testing::kWindowRunPrefix) + "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_NE(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--headless"), std::string::npos) << "the message says what to do instead:\n" << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line, no driver library's own:\n" << r.out;
  EXPECT_EQ(r.out.find("{\"level\""), std::string::npos) << "no headless run instead:\n" << r.out;
  EXPECT_EQ(run(store + " prefs list").out, "");
}

TEST_F(CommandLine, ALongMaxSecondsIsHonouredWhateverItsLength) {
  // Held forward the runner crosses the start line at once and stays in the maze, so the level
  // clock shows how long the run went on: well past the ten minutes of a run without a length.
  std::ofstream(dir / "forward.jsonl") << "{\"joystick\": [0, 1]}\n";
  // 700 seconds is chosen to lie clearly beyond the default limit of 600, so a run that fell back
  // to the default would show up in the clock.
  const Outcome r = run(store + " --headless --level 1 --max-seconds 700 --dump-state --script " + (dir / "forward.jsonl").string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const std::string clock = last_json(r.out)["labels"]["Canvas/OnScreen_GUI/TimerText"];
  ASSERT_EQ(clock.size(), 7u) << clock;
  // The minutes are at index 2 and the seconds at index 5 of the seven characters. A full 700
  // seconds would read 11 and 40, and 11 * 60 + 40 = 700.
  const int seconds = std::stoi(clock.substr(2, 2)) * 60 + std::stoi(clock.substr(5, 2));
  // The clock starts at the start line and not at the first frame, so it may lag behind the run's
  // length; ten seconds are allowed for that, and it may not go beyond 700.
  EXPECT_GT(seconds, 690) << clock;
  EXPECT_LE(seconds, 700) << clock;
}

// A folder with the game's data, copied from the source data, for a run to be pointed at.
std::filesystem::path copy_of_data(const std::filesystem::path& where) {
  std::filesystem::create_directories(where.parent_path());
  std::filesystem::copy(HM_DATA_DIR, where, std::filesystem::copy_options::recursive);
  return where;
}

// The bots play in the window too: the window's own stick handling leaves the stick to the bot
// while no device moves it, and the swipe bot's fingers are touches like the mouse's. The level
// is a short maze, so the run is over in a few seconds.
TEST_F(CommandLine, TheBotsPlayInTheWindow) {
  // Checked first, so that a machine without a display does not copy the data for nothing.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window runs under Xvfb";
  const auto data = copy_of_data(dir / "data");
  // File names count from 0, so level1.txt is the level that --level 2 plays.
  std::ofstream(data / "levels" / "level1.txt", std::ios::trunc)
      << "level 2\ncell 3\norigin 0 0\ntheme hedge\ngrid\n#######\n#..E..#\n#.###.#\n#.....#\n###S###\n#..P..#\n#######\n";
  for (const char* mode : {"Controls_Joystick", "Controls_Swipe"}) {
    SCOPED_TRACE(mode);
    // Drops the other round's key, so that only one control mode is stored when the bot starts.
    std::filesystem::remove(dir / "prefs.sqlite");
    // Both rounds store the same value, the word "mode"; the key alone sets them apart.
    ASSERT_EQ(run(store + " prefs set " + mode + " string mode").exit_code, 0);
    // The 7 seconds are an upper limit. If the bot got stuck, the run would end there and the
    // check for three stars would fail, instead of the test hanging.
    const Outcome r = run(store + " --data '" + data.string() + "' --level 2 --bot --max-seconds 7 --no-vsync",
                          hm::testing::kWindowRunPrefix);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(last_json(r.out)["stars"], 3) << r.out;
    EXPECT_TRUE(last_json(r.out)["runner_visible"].is_number()) << "the window's runs are measured too: " << r.out;
  }
}

// Only level 2 is broken in the copy. A good run of level 1 shows that the folder is accepted, and
// the failure of level 2 shows that the files really come from this copy, since the source data
// has a playable level 2.
TEST_F(CommandLine, DataFolderCanBeGivenByFlagOrEnvironment) {
  const auto data = copy_of_data(dir / "other data");
  std::ofstream(data / "levels" / "level1.txt", std::ios::trunc) << "not a maze\n";
  // The folder's name holds a space, so without the quotes the shell would split the path into two
  // arguments.
  const std::string quoted = "'" + data.string() + "'";
  // Each row leaves the other way empty, so the flag and the variable are tried one at a time.
  for (const auto& [how, args, env] : {std::tuple{"--data", " --data " + quoted, std::string()},
                                       std::tuple{"HEDRA_MAZE_DATA", std::string(), "HEDRA_MAZE_DATA=" + quoted + " "}}) {
    SCOPED_TRACE(how);
    const Outcome fine = run(store + args + " --headless --level 1 --bot", env);
    EXPECT_EQ(fine.exit_code, 0) << fine.out;
    EXPECT_EQ(last_json(fine.out)["stars"], 3) << fine.out;
    const Outcome broken = run(store + args + " --headless --level 2 --bot", env);
    // Broken data gives 1, while a data folder that was named wrongly gives 2, as in the last
    // check of this test.
    EXPECT_EQ(broken.exit_code, 1) << broken.out;
    EXPECT_NE(broken.out.find((data / "levels" / "level1.txt").string() + ":1"), std::string::npos)
        << "the message names the file in use and the line:\n" << broken.out;
    EXPECT_EQ(broken.out.find("{\"level\""), std::string::npos) << "no empty scene is played:\n" << broken.out;
  }
  // The variable names a folder that does not exist, so this run can succeed only if the flag is
  // looked at first and the variable is then left alone.
  const Outcome flag_wins = run(store + " --data " + quoted + " --headless --level 1 --frames 1", "HEDRA_MAZE_DATA=/no/such/folder ");
  EXPECT_EQ(flag_wins.exit_code, 0) << "--data is taken before the environment:\n" << flag_wins.out;
  const Outcome bad_env = run(store + " --headless --level 1 --frames 1", "HEDRA_MAZE_DATA=/no/such/folder ");
  EXPECT_EQ(bad_env.exit_code, 2) << bad_env.out;
  EXPECT_NE(bad_env.out.find("HEDRA_MAZE_DATA: no game data in \"/no/such/folder\""), std::string::npos) << bad_env.out;
}

TEST_F(CommandLine, AMissingLevelFileIsNamedAndTheRunFails) {
  const auto data = copy_of_data(dir / "data");
  // This is the file of --level 3, as file names count from 0.
  std::filesystem::remove(data / "levels" / "level2.txt");
  const Outcome r = run(store + " --data '" + data.string() + "' --headless --level 3 --bot");
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.out.find((data / "levels" / "level2.txt").string() + ": no such file"), std::string::npos) << r.out;
  EXPECT_EQ(run(store + " prefs list").out, "") << "nothing is written for a run that cannot start";
}

// The menu leads to every level, so a start in the menu needs every level file; a direct start
// needs only its own.
TEST_F(CommandLine, AMenuStartChecksEveryLevelFile) {
  const auto data = copy_of_data(dir / "data");
  // Level 7's file, which a start in level 1 does not touch. That makes the same folder fail from
  // the menu and work for the direct start below.
  std::ofstream(data / "levels" / "level6.txt", std::ios::trunc) << "not a maze\n";
  const std::string with_data = store + " --data '" + data.string() + "' --headless --frames 1";
  const Outcome menu = run(with_data);
  EXPECT_EQ(menu.exit_code, 1) << menu.out;
  EXPECT_NE(menu.out.find((data / "levels" / "level6.txt").string() + ":1"), std::string::npos) << menu.out;
  EXPECT_EQ(run(store + " prefs list").out, "") << "nothing is written for a run that cannot start";
  EXPECT_EQ(run(with_data + " --level 1").exit_code, 0);
}

// A level file the player may not read is named with the system's reason.
TEST_F(CommandLine, AnUnreadableLevelFileIsNamedWithTheReason) {
  const auto data = copy_of_data(dir / "data");
  const auto level = data / "levels" / "level2.txt";
  std::filesystem::permissions(level, std::filesystem::perms::none);
  // Root may read a file whatever its mode, so in a container that runs tests as root the missing
  // permission would go unnoticed. Hence the run as an unprivileged user.
  const Outcome r = run(store + " --data '" + data.string() + "' --headless --level 3 --bot", hm::testing::as_unprivileged());
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.out.find(level.string() + ": cannot be read (Permission denied)"), std::string::npos) << r.out;
}

// A copy of the game binary in `folder`, as an unpacked or installed copy would be.
std::filesystem::path place_binary(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const auto copy = folder / "hedra-maze";
  std::filesystem::copy_file(HM_BINARY, copy);
  return copy;
}

// Covers two layouts: data/ next to the program, and bin/ with share/hedra-maze/ under one prefix.
// Both are found from where the program itself lies.
TEST_F(CommandLine, AProgramCopyFindsDataBesideItOrInItsShareFolder) {
  const auto portable = place_binary(dir / "portable");
  copy_of_data(dir / "portable" / "data");
  const auto installed = place_binary(dir / "prefix" / "bin");
  copy_of_data(dir / "prefix" / "share" / "hedra-maze");
  for (const auto& binary : {portable, installed}) {
    SCOPED_TRACE(binary.string());
    // An inherited HEDRA_MAZE_DATA would be taken before these folders, so it is unset. The cd
    // makes the working directory one without data/ directly in it, so a lookup relative to it
    // would fail. `run` has no way to name another binary, so the command goes through run_shell.
    const std::string command = "cd '" + dir.string() + "' && env -u HEDRA_MAZE_DATA '" + binary.string() + "' " + store +
                                " --headless --level 1 --bot";
    const Outcome r = hm::testing::run_shell(command);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(last_json(r.out)["stars"], 3) << r.out;
  }
}

TEST_F(CommandLine, AProgramWithNoDataAnywhereSaysWhereItLooked) {
  // With data in the system's share folder the program could find it and run, and there would be
  // no error to check.
  if (std::filesystem::exists("/usr/local/share/hedra-maze")) GTEST_SKIP() << "the game is installed on this machine";
  const auto lonely = place_binary(dir / "lonely");
  const std::string command = "env -u HEDRA_MAZE_DATA '" + lonely.string() + "' " + store + " --headless --level 1";
  const auto [exit_code, out, err] = hm::testing::run_shell(command);
  // 1 and not 2: the arguments are fine, it is the data that is missing.
  EXPECT_EQ(exit_code, 1) << out;
  EXPECT_NE(out.find("no game data found"), std::string::npos) << out;
  EXPECT_NE(out.find("\"" + (dir / "lonely" / "data").string() + "\""), std::string::npos) << out;
  // The program lies in lonely/, so share/ is looked for beside that folder, directly in `dir`.
  EXPECT_NE(out.find("\"" + (dir / "share" / "hedra-maze").string() + "\""), std::string::npos) << out;
  EXPECT_NE(out.find("--data DIR"), std::string::npos) << "the message says what to do:\n" << out;
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite"));
}

// Needs a display; the machine's sound device may or may not be there. Either way ALSA's own
// lines never reach the player, and without a device the game says so once.
TEST_F(CommandLine, AWindowRunShowsNoAlsaChatter) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window runs under Xvfb";
  const Outcome r = run(store + " --level 1 --frames 5", hm::testing::kWindowRunPrefix);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out.find("ALSA lib"), std::string::npos) << r.out;
  // Either result is accepted, as it depends on the machine. If the notice is there, the second
  // search starts one character further on, so it does not meet the same notice again.
  const auto silent = r.out.find("no sound device");
  if (silent != std::string::npos) {
    EXPECT_EQ(r.out.find("no sound device", silent + 1), std::string::npos) << "said once:\n" << r.out;
  }
}

// Guards replay: with the same input and length, nothing in the output may depend on real time,
// chance or the machine's load.
TEST_F(CommandLine, AScriptAndMaxSecondsGiveTheSameRunTwice) {
  std::ofstream(dir / "input.jsonl") << "{\"joystick\": [0, 1], \"repeat\": 200}\n{\"joystick\": [1, 0], \"repeat\": 100}\n";
  const std::string args = " --headless --level 1 --max-seconds 6 --dump-state --script " + (dir / "input.jsonl").string();
  const Outcome first = run(store + args);
  // The first run leaves its prefs behind and the dump lists them, so a second run on the same
  // store would start from, and print, a different state.
  std::filesystem::remove(dir / "prefs.sqlite");
  const Outcome second = run(store + args);
  EXPECT_EQ(first.exit_code, 0) << first.out;
  EXPECT_EQ(first.out, second.out);
}

}  // namespace
