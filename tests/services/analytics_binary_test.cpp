// The game binary's analytics as a player's run leaves them: with consent stored, the events of
// a scripted visit to a level appear in `analytics-events.jsonl` beside the store, in the order
// their parts fire them and as the state dump lists them; without consent, or with analytics
// switched off, the run leaves no log at all. The runs are in a region where the consent dialog
// is not asked (the stored consent stands); other parts may log events of their own on the way
// (the consent status at Play), so the visit's events are looked for in order among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "prefs/temp_dir.hpp"
#include "support/run_binary.hpp"

namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// The menu (past the splash), the level chooser, level 2 with the joystick chosen on the way,
// the pause and back to the menu.
constexpr const char* kVisit = R"({"repeat": 300}
{"click": "Play_Button"}
{"repeat": 10}
{"tap": "L2"}
{"repeat": 5}
{"click": "Controls_Joystick"}
{"repeat": 2}
{"click": "Choose_Level"}
{"repeat": 90}
{"click": "Hub_GUI_pause"}
{"repeat": 10}
{"click": "Hub_Pause_MainMenu"}
{"repeat": 90}
)";

const Strings kVisitEvents{"panel_controlsChoose", "game_joystick",  "game_loadlevel_2", "game_level1",
                           "panel_pause",          "game_exitToMenu", "game_loadlevel_0"};

class AnalyticsBinary : public ::testing::Test {
protected:
  hm::testing::TempDir dir;
  std::string store = "--store '" + (dir / "prefs.sqlite").string() + "'";
  std::filesystem::path log_file = dir / "analytics-events.jsonl";

  void prefs_set(const std::string& what) { ASSERT_EQ(hm::testing::run_binary(store + " prefs set " + what).exit_code, 0); }

  std::string err;  // the last visit's stderr

  // The visit in the region without the consent dialog, where consent is recorded on the
  // first menu start; or `script` with `arguments` of the test's own.
  json visit(const char* script = kVisit, const std::string& arguments = "--set consent.region=other") {
    std::ofstream(dir / "visit.jsonl") << script;
    const auto outcome = hm::testing::run_binary(
        "--headless " + store + " " + arguments + " --script '" + (dir / "visit.jsonl").string() +
            "' --frames 600 --dump-state",
        "",
        hm::testing::Stderr::Apart);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    err = outcome.err;
    const auto start = outcome.out.rfind("{\"prefs\"");
    if (start == std::string::npos) return json::object();
    return json::parse(outcome.out.substr(start), nullptr, false);
  }

  std::vector<nlohmann::ordered_json> log_lines() {
    std::istringstream in(hm::testing::read_file(log_file));
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
  }

  static Strings names_of(const std::vector<nlohmann::ordered_json>& lines) {
    Strings names;
    for (const auto& line : lines) names.push_back(line["name"]);
    return names;
  }

  static Strings fates(const json& dump) {
    Strings out;
    for (const json& event : dump["events"]) out.push_back(event["fate"]);
    return out;
  }
  static Strings dumped_names(const json& dump) {
    Strings out;
    for (const json& event : dump["events"]) out.push_back(event["name"]);
    return out;
  }
  // True when `part` appears in `whole` in its order, other names between allowed.
  static bool in_order(const Strings& part, const Strings& whole) {
    auto at = whole.begin();
    for (const auto& name : part) {
      at = std::find(at, whole.end(), name);
      if (at == whole.end()) return false;
      ++at;
    }
    return true;
  }
};

TEST_F(AnalyticsBinary, WithConsentTheVisitsEventsAreLoggedInOrderWithOneSessionPerRun) {
  prefs_set("GDPR_Accept string gacc");
  const json dump = visit();
  const Strings dumped = dumped_names(dump);
  EXPECT_TRUE(in_order(kVisitEvents, dumped)) << ::testing::PrintToString(dumped);
  EXPECT_EQ(fates(dump), Strings(dumped.size(), "sent"));
  EXPECT_EQ(dump["analytics"]["sinks"][0]["where"], log_file.string());
  const auto first = log_lines();
  EXPECT_EQ(names_of(first), dumped) << "the log holds every sent event, in the order sent";
  std::set<std::string> sessions;
  for (const auto& line : first) {
    EXPECT_EQ(std::vector<std::string>({line.begin().key(), std::next(line.begin()).key(), std::next(line.begin(), 2).key()}),
              (Strings{"time", "name", "session"}))
        << line.dump();
    sessions.insert(line["session"]);
  }
  EXPECT_EQ(sessions.size(), 1u) << "one session for the whole run";
  // Another run appends its lines under a session of its own (the control choice asked again).
  ASSERT_EQ(hm::testing::run_binary(store + " prefs delete Controls_Joystick").exit_code, 0);
  const Strings second = dumped_names(visit());
  const auto both = log_lines();
  ASSERT_EQ(both.size(), first.size() + second.size());
  EXPECT_NE(both.back()["session"], first.front()["session"]);
  EXPECT_EQ(both[first.size()]["session"], both.back()["session"]);
}

// A run that never gets consent: a level started directly on a fresh install (no menu, so no
// consent flow yet), paused and left for the menu, whose consent dialog stays unanswered.
TEST_F(AnalyticsBinary, WithoutConsentNothingIsLoggedAndTheEventsAreDropped) {
  const json dump = visit(R"({"repeat": 90}
{"click": "Hub_GUI_pause"}
{"repeat": 10}
{"click": "Hub_Pause_MainMenu"}
{"repeat": 90}
)",
                          "--level 2 --set consent.region=eea");
  EXPECT_TRUE(in_order({"game_level1", "panel_pause", "game_exitToMenu", "game_loadlevel_0"}, dumped_names(dump)))
      << dump["events"].dump();
  EXPECT_EQ(fates(dump), Strings(dump["events"].size(), "dropped"));
  EXPECT_TRUE(dump["consent"]["dialog"]) << "the menu asks for consent";
  EXPECT_FALSE(std::filesystem::exists(log_file));
}

// The player's stored choice "GDPR_Analytics" = 0: the service is up, but discards every event.
TEST_F(AnalyticsBinary, WithAnalyticsSwitchedOffTheServiceDiscardsEveryEvent) {
  prefs_set("GDPR_Accept string gacc");
  prefs_set("GDPR_Analytics int 0");
  const json dump = visit();
  EXPECT_TRUE(in_order(kVisitEvents, dumped_names(dump))) << dump["events"].dump();
  EXPECT_EQ(fates(dump), Strings(dump["events"].size(), "discarded"));
  EXPECT_EQ(dump["analytics"]["collection"], false);
  EXPECT_FALSE(std::filesystem::exists(log_file));
}

// A log that cannot be written (a folder stands in its place): one warning naming the file, and
// the visit goes on to its end with its progress saved.
TEST_F(AnalyticsBinary, AnUnwritableLogIsWarnedAboutOnceAndThePlayGoesOn) {
  prefs_set("GDPR_Accept string gacc");
  std::filesystem::create_directory(log_file);
  const json dump = visit();
  EXPECT_EQ(dump["scene"]["name"], "menu") << "back in the menu at the end of the visit";
  EXPECT_TRUE(dump["prefs"].contains("Controls_Joystick"));
  EXPECT_TRUE(in_order(kVisitEvents, dumped_names(dump))) << dump["events"].dump();
  EXPECT_EQ(fates(dump), Strings(dump["events"].size(), "sent"));
  std::size_t warnings = 0;
  for (std::size_t at = err.find(log_file.string()); at != std::string::npos; at = err.find(log_file.string(), at + 1)) ++warnings;
  EXPECT_EQ(warnings, 1u) << err;
  EXPECT_NE(err.find("cannot write the event log"), std::string::npos) << err;
  EXPECT_EQ(dump["analytics"]["sinks"][0]["lost"], dump["events"].size());
}

}  // namespace
