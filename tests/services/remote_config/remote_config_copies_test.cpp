// The remote configuration object on the menu: the dependency check, the defaults, the fetch and
// its log lines, and the settings pass that copies the remote values into the store, key by key;
// the default control mode, the ad network's switch, and what a malformed or wrong-typed
// template leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "remote_scene.hpp"
#include "services/firebase_init_bfr.hpp"
#include "services/gdpr_boot.hpp"

namespace {

using test::RemoteScene;
using test::Store;

// ---------------------------------------------------------------- the settings pass

struct Pass {
  const char* name;
  Store before;          // the store before the menu opens (consent aside)
  const char* served;    // the template
  Store after;           // the whole store afterwards (consent aside)
};
void PrintTo(const Pass& c, std::ostream* out) { *out << c.name; }

class SettingsPass : public RemoteScene, public ::testing::WithParamInterface<Pass> {};

TEST_P(SettingsPass, WritesExactlyTheTablesKeysAndValues) {
  const Pass& c = GetParam();
  for (const auto& [key, text] : c.before) prefs().set_string(key, text);
  remote->serve(c.served);
  start();
  EXPECT_EQ(store(), c.after);
}

const char* const kEverythingOn = R"({"rconf_ghosts_off": true, "rconf_nointerstitial_global": true,
  "rconf_nobanner_global": true, "rconf_set_joy_default": true, "rconf_timer_rmbads": 45,
  "rconf_rmbads_enabler": true, "rconf_helppath_enabler": false, "rconf_helppath_unlocksavailable": 3,
  "rconf_helppath_unlocksreward": 4, "rconf_test_offers": true, "rconf_test_offers_played_games": 9,
  "rconf_is_init_huawei_y5lite": true, "rconf_ads_mapexit_count": 6, "ironsource_enabler": true})";

const Store kEverySwitchStored = {{"RC_CONF_GHOSTSOFF", "rconfig"},
                                  {"RCONF_NOINTERSTITIAL_ADS", "no_ads"},
                                  {"RCONF_NOBANNER_ADS", "no_ads"},
                                  {"RCONF_REMBADS_POPUP_ENABLER", "rcrembadsen"},
                                  {"RCONF_TIMER_REMBADS_POPUP", "45"},
                                  {"RCONF_HELPPATH_DISABLED", "DISABLED"},
                                  {"RCONF_HELPPATH_UNLOCKS", "3"},
                                  {"RCONF_HELPPATH_REWARD", "4"},
                                  {"RCONF_TEST_OFFERS", "rcto"},
                                  {"RCONF_IS_INIT_HUAWEI_Y5LITE", "rciihy5l"},
                                  {"RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", "6"},
                                  {"RCONF_IRONSOURCE_ENABLED", "rciron"}};

Store with(Store base, const Store& more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

INSTANTIATE_TEST_SUITE_P(
    Templates, SettingsPass,
    ::testing::Values(
        // Every switch on and every number changed; the offer's level count is never copied.
        Pass{"every_value_changed", {}, kEverythingOn, with(kEverySwitchStored, {{"Controls_Joystick", "cojo"}})},
        // The defaults alone: the switches off delete their keys, the numbers are the defaults.
        Pass{"empty_template_clears_the_switches", kEverySwitchStored, "{}", test::default_pass()},
        Pass{"the_example_template", {}, R"({"rconf_ghosts_off": true, "rconf_timer_rmbads": 45})",
             with(test::default_pass(), {{"RC_CONF_GHOSTSOFF", "rconfig"}, {"RCONF_TIMER_REMBADS_POPUP", "45"}})},
        // A template without the help path's switch leaves the help path on.
        Pass{"no_help_path_switch_enables_the_help_path", {{"RCONF_HELPPATH_DISABLED", "DISABLED"}},
             R"({"rconf_timer_rmbads": 30})", with(test::default_pass(), {{"RCONF_TIMER_REMBADS_POPUP", "30"}})},
        Pass{"negative_and_wide_numbers_as_decimal_text", {},
             R"({"rconf_helppath_unlocksavailable": -3, "rconf_ads_mapexit_count": 4294967299})",
             with(test::default_pass(), {{"RCONF_HELPPATH_UNLOCKS", "-3"}, {"RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", "4294967299"}})}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RemoteScene, TheFourteenDefaultsAreRegisteredInTableOrder) {
  remote->serve("{}");
  start();
  const std::vector<std::string> expected = {"rconf_ghosts_off", "rconf_nointerstitial_global", "rconf_nobanner_global",
                                             "rconf_set_joy_default", "rconf_timer_rmbads", "rconf_rmbads_enabler",
                                             "rconf_helppath_enabler", "rconf_helppath_unlocksavailable",
                                             "rconf_helppath_unlocksreward", "rconf_test_offers",
                                             "rconf_test_offers_played_games", "rconf_is_init_huawei_y5lite",
                                             "rconf_ads_mapexit_count", "ironsource_enabler"};
  EXPECT_EQ(hm::remote_config(h.world()).keys(), expected);
  EXPECT_EQ(hm::remote_config(h.world()).get_int64("rconf_test_offers_played_games"), 2);
  EXPECT_TRUE(hm::remote_config(h.world()).get_boolean("rconf_helppath_enabler"));
}

// ---------------------------------------------------------------- the default control mode

struct Joystick {
  const char* name;
  Store before;
  bool remote_default;
  Store after;
};
void PrintTo(const Joystick& c, std::ostream* out) { *out << c.name; }

class JoystickDefault : public RemoteScene, public ::testing::WithParamInterface<Joystick> {};

TEST_P(JoystickDefault, AppliesOnlyWhileNoModeIsChosenAndTheUserDidNotOptOut) {
  const Joystick& c = GetParam();
  for (const auto& [key, text] : c.before) prefs().set_string(key, text);
  remote->serve(std::string(R"({"rconf_set_joy_default": )") + (c.remote_default ? "true" : "false") + "}");
  start();
  Store controls;
  for (const auto& [key, text] : store()) {
    if (key.rfind("Controls_", 0) == 0) controls[key] = text;
  }
  EXPECT_EQ(controls, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, JoystickDefault,
    ::testing::Values(Joystick{"no_mode_yet", {}, true, {{"Controls_Joystick", "cojo"}}},
                      Joystick{"no_mode_and_the_default_off", {}, false, {}},
                      Joystick{"swipe_chosen", {{"Controls_Swipe", "cosw"}}, true, {{"Controls_Swipe", "cosw"}}},
                      Joystick{"joystick_chosen", {{"Controls_Joystick", "cojo"}}, true, {{"Controls_Joystick", "cojo"}}},
                      Joystick{"the_user_opted_out", {{"Controls_ignoreRconf", "no_rconf"}}, true,
                               {{"Controls_ignoreRconf", "no_rconf"}}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- the ad network's switch

TEST_F(RemoteScene, TheAdSwitchStartsTheNetworkAndTurnedOffLeavesItRunning) {
  remote->serve(R"({"ironsource_enabler": true})");
  start();
  ASSERT_TRUE(game::GDPRboot::isIronsourceEnabled.get());
  EXPECT_TRUE(prefs().has_key("RCONF_IRONSOURCE_ENABLED"));
  EXPECT_EQ(hm::ad_network(h.world()).record().interstitial_loads, 1);

  // The next menu visit fetches again; the switch is off now.
  remote->serve(R"({"ironsource_enabler": false})");
  h.world().load_scene_now(1);
  h.step();
  h.world().load_scene_now(0);
  test::settle_remote(h);
  EXPECT_FALSE(prefs().has_key("RCONF_IRONSOURCE_ENABLED"));
  EXPECT_TRUE(game::GDPRboot::isIronsourceEnabled.get()) << "a started network is never stopped";
  EXPECT_EQ(hm::ad_network(h.world()).record().interstitial_loads, 1) << "and not started again";
  EXPECT_TRUE(std::none_of(ad->calls.begin(), ad->calls.end(),
                           [](const std::string& call) { return call.rfind("destroy", 0) == 0; }));
}

// Offline first start: the service is up (analytics flows) but nothing is copied and the
// network does not start.
TEST_F(RemoteScene, OfflineFirstStartMarksTheServiceUpAndWritesNothing) {
  remote->go_offline();
  start();
  EXPECT_TRUE(game::firebase_init_bfr::isFirebaseInit.get());
  EXPECT_EQ(store(), Store{});
  EXPECT_FALSE(game::GDPRboot::isIronsourceEnabled.get());
  EXPECT_EQ(hm::remote_config(h.world()).record().source, hm::ValueSource::Default);
}

// Offline later start: the store keeps the last pass's values, the ad switch with them.
TEST_F(RemoteScene, OfflineLaterStartKeepsTheStoredSwitchesInForce) {
  for (const auto& [key, text] : kEverySwitchStored) prefs().set_string(key, text);
  remote->go_offline();
  start();
  EXPECT_EQ(store(), kEverySwitchStored);
  EXPECT_TRUE(game::GDPRboot::isIronsourceEnabled.get());
}

// ---------------------------------------------------------------- log lines and outcomes

struct Outcome {
  const char* name;
  void (*arrange)(hm::FakeRemoteConfigBackend&);
  std::vector<std::string> lines;  // in order, each the start of a log line
  bool service_up;
  bool copied;
};
void PrintTo(const Outcome& c, std::ostream* out) { *out << c.name; }

class FetchOutcome : public RemoteScene, public ::testing::WithParamInterface<Outcome> {};

TEST_P(FetchOutcome, LogsItsLinesAndCopiesOnlyAfterASuccessfulFetch) {
  const Outcome& c = GetParam();
  c.arrange(*remote);
  start();
  std::vector<std::string> found;
  for (const std::string& line : log_lines()) {
    for (const std::string& wanted : c.lines) {
      if (line.rfind(wanted, 0) == 0) found.push_back(wanted);
    }
  }
  EXPECT_EQ(found, c.lines) << ::testing::PrintToString(log_lines());
  EXPECT_EQ(game::firebase_init_bfr::isFirebaseInit.get(), c.service_up);
  EXPECT_EQ(prefs().has_key("RCONF_TIMER_REMBADS_POPUP"), c.copied);
}

INSTANTIATE_TEST_SUITE_P(
    Fetches, FetchOutcome,
    ::testing::Values(
        Outcome{"success", [](hm::FakeRemoteConfigBackend& f) { f.serve("{}"); },
                {"RemoteConfig configured and ready!", "Remote data loaded and ready (last fetch time 20"}, true, true},
        Outcome{"failure", [](hm::FakeRemoteConfigBackend& f) { f.go_offline(); },
                {"RemoteConfig configured and ready!", "Fetch encountered an error.", "Fetch failed for unknown reason"},
                true, false},
        Outcome{"throttled",
                [](hm::FakeRemoteConfigBackend& f) {
                  f.serve("{}");
                  f.throttle(4102444800000);  // 2100-01-01
                },
                {"RemoteConfig configured and ready!", "Fetch encountered an error.",
                 "Fetch throttled until 2100-01-01 00:00:00 UTC"},
                true, false},
        Outcome{"dependencies_missing",
                [](hm::FakeRemoteConfigBackend& f) {
                  f.serve("{}");
                  f.set_dependency_status(hm::DependencyStatus::UnavailableMissing);
                },
                {"Could not resolve all remote configuration dependencies: unavailable_missing"}, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RemoteScene, UnavailableDependenciesRegisterNoDefaultsAndFetchNothing) {
  remote->serve(R"({"rconf_ghosts_off": true})");
  remote->set_dependency_status(hm::DependencyStatus::UnavailableUpdating);
  start();
  EXPECT_EQ(remote->fetches(), 0);
  EXPECT_TRUE(hm::remote_config(h.world()).keys().empty());
  const hm::Object* object = h.object("FirebaseOBJ");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->get<game::firebase_init_bfr>()->dependencyStatus, hm::DependencyStatus::UnavailableUpdating);
  EXPECT_FALSE(object->get<game::firebase_init_bfr>()->isFirebaseInitialized);
}

TEST_F(RemoteScene, TheDefaultsConfirmationRunsOnTheFrameThreadAndMarksTheComponent) {
  remote->serve("{}");
  start();
  const hm::Object* object = h.object("FirebaseOBJ");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->get<game::firebase_init_bfr>()->dependencyStatus, hm::DependencyStatus::Available);
  EXPECT_TRUE(object->get<game::firebase_init_bfr>()->isFirebaseInitialized);
}

// ---------------------------------------------------------------- bad templates

TEST_F(RemoteScene, AMalformedTemplateChangesNothing) {
  remote->serve(kEverythingOn);
  start();
  const Store before = store();
  hm::log::clear();
  remote->serve(R"({"rconf_ghosts_off": false, "rconf_timer_rmbads": )");
  h.world().load_scene_now(1);
  h.step();
  h.world().load_scene_now(0);
  test::settle_remote(h);
  EXPECT_EQ(store(), before);
  EXPECT_EQ(hm::remote_config(h.world()).get_int64("rconf_timer_rmbads"), 45) << "the active values stay too";
  const auto errors = lines_with("does not parse");
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(log_lines());
  EXPECT_NE(errors[0].find("fake://template"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("parse error"), std::string::npos) << errors[0];
  EXPECT_FALSE(lines_with("Fetch failed for unknown reason").empty());
}

// A value of the wrong kind keeps the key's previous value (an earlier fetch's, else the
// default) and the log names the key; a number never becomes text that does not parse.
struct Wrong {
  const char* name;
  const char* value;  // JSON, for "rconf_timer_rmbads" (a whole number)
};
void PrintTo(const Wrong& c, std::ostream* out) { *out << c.name; }

class WrongKind : public RemoteScene, public ::testing::WithParamInterface<Wrong> {};

TEST_P(WrongKind, KeepsThePreviousValueAndNamesTheKey) {
  const Wrong& c = GetParam();
  const std::string bad = std::string(R"({"rconf_ghosts_off": true, "rconf_timer_rmbads": )") + c.value + "}";
  // First start: no earlier value, so the default.
  remote->serve(bad);
  start();
  EXPECT_EQ(store().at("RCONF_TIMER_REMBADS_POPUP"), "60");
  EXPECT_EQ(store().at("RC_CONF_GHOSTSOFF"), "rconfig") << "the good keys of the template still count";
  const auto warned = lines_with("\"rconf_timer_rmbads\"");
  ASSERT_FALSE(warned.empty());
  EXPECT_NE(warned[0].find("should be a whole number"), std::string::npos) << warned[0];

  // A good value, then the bad one again: the good one stays.
  remote->serve(R"({"rconf_timer_rmbads": 45})");
  h.world().load_scene_now(1);
  h.world().load_scene_now(0);
  test::settle_remote(h);
  remote->serve(bad);
  h.world().load_scene_now(1);
  h.world().load_scene_now(0);
  test::settle_remote(h);
  EXPECT_EQ(store().at("RCONF_TIMER_REMBADS_POPUP"), "45");
}

INSTANTIATE_TEST_SUITE_P(Values, WrongKind,
                         ::testing::Values(Wrong{"text", R"("soon")"}, Wrong{"numeric_text", R"("45")"},
                                           Wrong{"fraction", "4.5"}, Wrong{"beyond_64_bits", "18446744073709551615"},
                                           Wrong{"huge_exponent", "1e30"}, Wrong{"boolean", "true"},
                                           Wrong{"null", "null"}, Wrong{"object", R"({"seconds": 45})"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RemoteScene, ANumberWhereABooleanBelongsKeepsTheSwitch) {
  remote->serve(R"({"rconf_ghosts_off": 1, "rconf_nobanner_global": "yes"})");
  start();
  EXPECT_FALSE(prefs().has_key("RC_CONF_GHOSTSOFF"));
  EXPECT_FALSE(prefs().has_key("RCONF_NOBANNER_ADS"));
  EXPECT_EQ(lines_with("\"rconf_ghosts_off\" should be a boolean").size(), 1u);
  EXPECT_EQ(lines_with("\"rconf_nobanner_global\" should be a boolean").size(), 1u);
}

// ---------------------------------------------------------------- threads and lifetimes

// A component reads the service flag every frame, as analytics logging does, while the
// dependency check's worker sets it: once true it stays true, and (under ThreadSanitizer) the
// two threads never race on it.
class FlagReader : public hm::Component {
public:
  std::vector<bool> seen;
  void on_frame() override { seen.push_back(game::firebase_init_bfr::isFirebaseInit); }
};

TEST_F(RemoteScene, TheServiceFlagIsReadEachFrameWhileTheWorkerSetsIt) {
  remote->serve("{}");
  // The check ends after frames have run (so its continuation runs on the worker), and frames go
  // on while the fetch waits.
  remote->set_check_delay(std::chrono::milliseconds(20));
  remote->set_fetch_delay(std::chrono::milliseconds(60));
  h.world().load_scene_now(0);
  auto& reader = h.world().create("Reader").add<FlagReader>();
  h.world().settle();
  // Plain frames, as the game runs them (nothing here asks the service whether it is busy).
  for (int frame = 0; frame < 100; ++frame) {
    h.step();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  test::settle_remote(h);
  ASSERT_FALSE(reader.seen.empty());
  EXPECT_TRUE(reader.seen.back());
  const auto first_true = std::find(reader.seen.begin(), reader.seen.end(), true);
  EXPECT_TRUE(std::all_of(first_true, reader.seen.end(), [](bool b) { return b; })) << "never set back to false";
}

// The menu is left while the fetch is still on its way: the pass still writes the store once
// the answer comes, and nothing touches the destroyed component.
TEST_F(RemoteScene, AFetchThatEndsAfterTheMenuWasLeftStillWritesTheStore) {
  remote->serve(R"({"rconf_ghosts_off": true})");
  remote->set_fetch_delay(std::chrono::milliseconds(150));
  h.world().load_scene_now(0);
  h.step(2);
  h.world().load_scene_now(1);
  h.step();
  EXPECT_EQ(h.object("FirebaseOBJ"), nullptr);
  test::settle_remote(h);
  EXPECT_TRUE(prefs().has_key("RC_CONF_GHOSTSOFF"));
}

// The app closes while the server keeps the fetch waiting: the World goes at once, the fetch is
// abandoned and its continuations never run.
TEST_F(RemoteScene, ClosingTheAppAbandonsAPendingFetch) {
  remote->serve(R"({"rconf_ghosts_off": true})");
  remote->set_fetch_delay(std::chrono::seconds(120));
  h.world().load_scene_now(0);
  h.step(3);
  ASSERT_TRUE(hm::remote_config(h.world()).busy());
  hm::log::clear();
  close_app();  // returns well before the fetch's 120 s: the ctest time limit would catch a hang
  EXPECT_TRUE(lines_with("Fetch").empty()) << ::testing::PrintToString(log_lines());
  EXPECT_TRUE(lines_with("Remote data").empty());
}

}  // namespace
