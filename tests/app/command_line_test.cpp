// The hedra-maze binary as players, support and scripts call it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

struct Outcome {
  int exit_code;
  std::string out;  // stdout and stderr together
};

Outcome run(const std::string& arguments, const std::string& environment = "") {
  const std::string command = environment + std::string(HM_BINARY) + " " + arguments + " 2>&1";
  Outcome result{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) result.out += buffer;
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class CommandLine : public ::testing::Test {
protected:
  std::filesystem::path dir;
  std::string store;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("hm-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store = "--store " + (dir / "prefs.sqlite").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The last line of the output that is a JSON object.
  static nlohmann::json last_json(const std::string& out) {
    nlohmann::json found;
    std::size_t start = 0;
    while (start < out.size()) {
      const std::size_t end = out.find('\n', start);
      const std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!line.empty() && line.front() == '{') found = nlohmann::json::parse(line, nullptr, false);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return found;
  }
};

struct BadArguments {
  const char* arguments;
  const char* message;
};

class CommandLineErrors : public CommandLine, public ::testing::WithParamInterface<BadArguments> {};

TEST_P(CommandLineErrors, ExitTwoWithAMessageNamingTheValue) {
  const auto [arguments, message] = GetParam();
  const Outcome r = run(store + " " + arguments);
  EXPECT_EQ(r.exit_code, 2) << r.out;
  EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
}

void PrintTo(const BadArguments& c, std::ostream* out) { *out << '"' << c.arguments << '"'; }

INSTANTIATE_TEST_SUITE_P(Table, CommandLineErrors,
                         ::testing::Values(BadArguments{"--frames x", "\"x\""}, BadArguments{"--windowed 12x", "12x"},
                                           BadArguments{"--level 9", "9"}, BadArguments{"--max-seconds -3", "-3"},
                                           BadArguments{"--bogus", "--bogus"},
                                           BadArguments{"prefs set K int 12x", "12x"}),
                         [](const auto& p) {
                           // The letters and digits of the arguments, each other run of characters one '_'.
                           std::string name;
                           for (const char c : std::string_view(p.param.arguments)) {
                             if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                               name += c;
                             else if (!name.empty() && name.back() != '_')
                               name += '_';
                           }
                           if (!name.empty() && name.back() == '_') name.pop_back();
                           return name;
                         });

TEST_F(CommandLine, VersionAndHelp) {
  EXPECT_EQ(run("--version").out.rfind("hedra-maze ", 0), 0u);
  const Outcome help = run("--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--store"), std::string::npos);
}

TEST_F(CommandLine, PrefsToolRoundTripsNegativeNumbersAndFloats) {
  EXPECT_EQ(run(store + " prefs set Lives int -5").exit_code, 0);
  EXPECT_EQ(run(store + " prefs set 0HScoreLevel3 float 95.25").exit_code, 0);
  EXPECT_EQ(run(store + " prefs get Lives").out, "-5\n");
  EXPECT_EQ(run(store + " prefs list").out, "0HScoreLevel3\tfloat\t95.25\nLives\tint\t-5\n");
  EXPECT_EQ(run(store + " prefs get Missing").exit_code, 1);
}

TEST_F(CommandLine, HeadlessFramesRunWithoutADisplay) {
  const Outcome direct = run(store + " --headless --frames 120 --level 2", "env -u DISPLAY ");
  EXPECT_EQ(direct.exit_code, 0) << direct.out;
  const auto summary = last_json(direct.out);
  ASSERT_TRUE(summary.is_object()) << direct.out;
  EXPECT_EQ(summary["level"], 2);
  EXPECT_EQ(summary["stars"], 0);
}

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
  EXPECT_EQ(dump["prefs"]["SaveTotalScore"], summary["hedra"]);
  EXPECT_EQ(dump["prefs"]["0HScoreStringLevel0"], summary["clock"]);
  EXPECT_EQ(dump["prefs"]["Controls_Joystick"], "cojo") << "a first level start chooses the joystick";
  EXPECT_EQ(dump["labels"]["TimerText"], summary["clock"]);
}

TEST_F(CommandLine, AMalformedScriptLineIsNamedAndNothingRuns) {
  std::ofstream(dir / "input.jsonl") << "{\"joystick\": [0, 1]}\n{\"joystick\": [0, 1}\n";
  const Outcome r = run(store + " --headless --level 1 --script " + (dir / "input.jsonl").string());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.out.find("input.jsonl:2:"), std::string::npos) << r.out;
}

TEST_F(CommandLine, AScriptAndMaxSecondsGiveTheSameRunTwice) {
  std::ofstream(dir / "input.jsonl") << "{\"joystick\": [0, 1], \"repeat\": 200}\n{\"joystick\": [1, 0], \"repeat\": 100}\n";
  const std::string args = " --headless --level 1 --max-seconds 6 --dump-state --script " + (dir / "input.jsonl").string();
  const Outcome first = run(store + args);
  std::filesystem::remove(dir / "prefs.sqlite");
  const Outcome second = run(store + args);
  EXPECT_EQ(first.exit_code, 0) << first.out;
  EXPECT_EQ(first.out, second.out);
}

}  // namespace
