// The analytics service's record and collection switch, and the desktop service's local log:
// one JSON line per accepted event in the user data folder, nothing on disk without events or
// without a folder, one warning when the file cannot be written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/desktop/analytics_log.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/analytics.hpp"
#include "prefs/temp_dir.hpp"
#include "services/analytics_events.hpp"
#include "services/firebase_init_bfr.hpp"

namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::system_clock;

// 2026-12-24T23:59:01.123Z
const system_clock::time_point kChristmasEve = system_clock::time_point(milliseconds(1798156741123));

// A line counts whether or not a newline ends it, because getline returns the last piece of text
// either way, and an empty text gives no lines. The size checks below therefore count events
// written, and say nothing about how the last line ends.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::istringstream in(hm::testing::read_file(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The label becomes part of the test's name, so it has to be unique in the list and hold nothing
// but letters, digits and underscores.
struct StampCase {
  const char* label;
  long long millis;
  const char* text;
};

class UtcTimestamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(UtcTimestamp, IsUtcToTheMillisecond) {
  EXPECT_EQ(hm::utc_timestamp(system_clock::time_point(milliseconds(GetParam().millis))), GetParam().text);
}

// The cases sit where date arithmetic goes wrong. 0 must keep its zero padding down to ".000";
// 1709164800999 is 19782 whole days plus 999 ms, which falls on 29 February; 1798761599999 is one
// millisecond before 2027, so rounding up instead of cutting off would change the year.
INSTANTIATE_TEST_SUITE_P(Times, UtcTimestamp,
                         ::testing::Values(StampCase{"epoch", 0, "1970-01-01T00:00:00.000Z"},
                                           StampCase{"christmas_eve", 1798156741123, "2026-12-24T23:59:01.123Z"},
                                           StampCase{"leap_day", 1709164800999, "2024-02-29T00:00:00.999Z"},
                                           StampCase{"last_millisecond_of_a_year", 1798761599999, "2026-12-31T23:59:59.999Z"}),
                         [](const auto& param_info) { return std::string(param_info.param.label); });

TEST(AnalyticsLog, WritesOneJsonLinePerEventWithTimeNameAndSession) {
  hm::testing::TempDir dir;
  // The third argument replaces the clock, so the time in the written line is fixed and the line
  // can be compared as text.
  hm::AnalyticsLog log(dir.path(), "0123456789abcdef0123456789abcdef", [] { return kChristmasEve; });
  log.log_event("game_level0");
  log.log_event("game_loadlevel_0");
  const auto lines = lines_of(dir / "analytics-events.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  // Comparing the raw text fixes the order of the keys and the absence of spaces as well as the
  // values. The second line is parsed instead, since it has the same shape and differs in the
  // name.
  EXPECT_EQ(lines[0], R"({"time":"2026-12-24T23:59:01.123Z","name":"game_level0","session":"0123456789abcdef0123456789abcdef"})");
  EXPECT_EQ(json::parse(lines[1])["name"], "game_loadlevel_0");
  EXPECT_EQ(log.status().delivered, 2);
}

TEST(AnalyticsLog, AppendsToTheLogOfEarlierRuns) {
  hm::testing::TempDir dir;
  {
    // The inner scope ends the first log before the second one starts on the same folder, as two
    // runs of the game would. If the second truncated the file, there would be one line instead of
    // two.
    hm::AnalyticsLog first(dir.path(), "first");
    first.log_event("game_level1");
  }
  hm::AnalyticsLog second(dir.path(), "second");
  second.log_event("game_level2");
  const auto lines = lines_of(dir / "analytics-events.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(json::parse(lines[0])["session"], "first");
  EXPECT_EQ(json::parse(lines[1])["session"], "second");
}

TEST(AnalyticsLog, SessionIdsAreRandomPerRun) {
  const std::string a = hm::new_session_id();
  const std::string b = hm::new_session_id();
  EXPECT_EQ(a.size(), 32u);
  // npos means no character outside the lower-case hex digits was found; together with the length
  // of 32 this pins the form of the id.
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
  EXPECT_NE(a, b);
}

TEST(AnalyticsLog, KeepsNothingOnDiskWithoutEventsOrWithoutAFolder) {
  hm::testing::TempDir dir;
  {
    // The log is built and destroyed without an event, so neither the constructor nor the
    // destructor may create the file.
    hm::AnalyticsLog idle(dir.path(), "s");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "analytics-events.jsonl")) << "no event, no file";
  // An empty path stands for having no folder. The event is then accepted without an error but
  // does not count as delivered.
  hm::AnalyticsLog nowhere({}, "s");
  nowhere.log_event("game_level0");
  // Looks at the whole folder rather than at one file name, so a file left under another name
  // would fail here too.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_EQ(nowhere.status().delivered, 0);
}

// A folder where the file should be: the open fails for root too. One warning names the file,
// every event is counted as lost, and once the way is clear the log writes again.
TEST(AnalyticsLog, AnUnwritableLogWarnsOnceAndTheGameGoesOn) {
  hm::testing::TempDir dir;
  const auto file = dir / "analytics-events.jsonl";
  std::filesystem::create_directory(file);
  // Starts from an empty log, so that the count below sees just the warnings of this test. Lines
  // are still kept while the log is quiet, which the count relies on.
  hm::log::clear();
  hm::log::set_quiet(true);
  hm::AnalyticsLog log(dir.path(), "s");
  for (const char* name : {"game_level0", "panel_pause", "game_exitToMenu"}) log.log_event(name);
  hm::log::set_quiet(false);
  long warnings = 0;
  for (const auto& line : hm::log::lines()) {
    // Both the level and the full path must match, so a warning about something else does not
    // count, nor does a message that fails to say which file is meant.
    if (line.level == hm::log::Level::Warning && line.text.find(file.string()) != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(log.status().lost, 3);
  EXPECT_FALSE(log.status().problem.empty());
  // The folder is empty, so a plain remove is enough. The same log object is used again
  // afterwards, which shows that it tries to open the file anew after a failure.
  std::filesystem::remove(file);
  log.log_event("game_loadlevel_0");
  // One line, not four: the three lost events are not written later.
  EXPECT_EQ(lines_of(file).size(), 1u);
  EXPECT_TRUE(log.status().problem.empty());
}

// What the service does with an event: the guard, the collection switch, and the sinks.
struct RecordingSink : hm::AnalyticsSink {
  std::vector<std::string>* seen;
  std::vector<bool>* switches;
  RecordingSink(std::vector<std::string>* s, std::vector<bool>* w) : seen(s), switches(w) {}
  void log_event(std::string_view name) override { seen->emplace_back(name); }
  void collection_changed(bool enabled) override { switches->push_back(enabled); }
};

class AnalyticsService : public ::testing::Test {
protected:
  hm::Harness h;
  std::vector<std::string> seen;
  std::vector<bool> switches;
  // Both tests raise the process-wide isFirebaseInit and expect their own first event to be
  // stopped, so the state must be reset before each of them. The sink keeps pointers to the
  // fixture's vectors, which lets a test read what arrived after the service has taken ownership
  // of the sink.
  void SetUp() override {
    hm::reset_process_state();
    hm::analytics(h.world()).add_sink(std::make_unique<RecordingSink>(&seen, &switches));
  }
  // Joins name and fate as "game_level0:dropped", so one comparison checks the order, the names
  // and what became of each event.
  std::vector<std::string> fates() {
    std::vector<std::string> out;
    for (const auto& e : hm::analytics(h.world()).events()) out.push_back(e.name + ":" + hm::fate_name(e.fate));
    return out;
  }
};

TEST_F(AnalyticsService, DropsBeforeTheGuardDiscardsWhileCollectionIsOffSendsOtherwise) {
  game::log_event(h.world(), "game_level0");  // the service is not started yet
  game::firebase_init_bfr::isFirebaseInit = true;
  game::log_event(h.world(), "gdpr_analytics_disabled");
  // The event that reports the opt-out is logged before the switch goes off; in the other order it
  // would be discarded like game_level1.
  hm::analytics(h.world()).set_collection_enabled(false);
  game::log_event(h.world(), "game_level1");
  hm::analytics(h.world()).set_collection_enabled(true);
  game::log_event(h.world(), "gdpr_analytics_enabled");
  EXPECT_EQ(fates(), (std::vector<std::string>{"game_level0:dropped", "gdpr_analytics_disabled:sent",
                                                "game_level1:discarded", "gdpr_analytics_enabled:sent"}));
  // The service remembers four events, but the sink is handed just the two that were sent.
  EXPECT_EQ(seen, (std::vector<std::string>{"gdpr_analytics_disabled", "gdpr_analytics_enabled"}));
  EXPECT_EQ(switches, (std::vector<bool>{true, false, true})) << "told when plugged in, then at each change";
}

// The service with the local log behind it: collection off and no guard leave no file at all.
TEST_F(AnalyticsService, WithCollectionOffOrBeforeConsentTheLogStaysUnwritten) {
  hm::testing::TempDir dir;
  hm::analytics(h.world()).set_sink(std::make_unique<hm::AnalyticsLog>(dir.path(), "s"));
  game::log_event(h.world(), "game_level0");
  game::firebase_init_bfr::isFirebaseInit = true;
  hm::analytics(h.world()).set_collection_enabled(false);
  game::log_event(h.world(), "game_level1");
  // Checked before collection comes back on, because the next event creates the file.
  EXPECT_FALSE(std::filesystem::exists(dir / "analytics-events.jsonl"));
  hm::analytics(h.world()).set_collection_enabled(true);
  game::log_event(h.world(), "game_level2");
  const auto lines = lines_of(dir / "analytics-events.jsonl");
  // A single line also proves that the two blocked events were not held back and written once
  // logging was allowed.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(json::parse(lines[0])["name"], "game_level2");
}

}  // namespace
