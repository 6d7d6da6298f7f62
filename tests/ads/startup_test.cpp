// The ad network's start: only with consent stored and the remote switch on, once per process,
// in the gate's fixed order, on every device but the excepted one; the initialiser and the
// handlers stay for the whole run and a second copy of them ends itself.
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "ads/ironsource_banner.hpp"
#include "ads/ironsource_init.hpp"
#include "ads/ironsource_interstitial.hpp"
#include "startup_scene.hpp"
#include "platform/core/settings.hpp"
#include "services/firebase_init_bfr.hpp"
#include "services/gdpr_boot.hpp"
#include "support/run_binary.hpp"

namespace {

using Strings = std::vector<std::string>;
const std::string kKey = "4d617a65";  // data/settings.json's ads.app_key

class Startup : public test::StartupScene {};

TEST_F(Startup, WithConsentAndTheSwitchTheGateStartsTheNetworkInItsOrder) {
  consent();
  switch_on();
  open(0);
  EXPECT_TRUE(game::firebase_init_bfr::isFirebaseInit.get());
  EXPECT_TRUE(game::GDPRboot::isIronsourceEnabled.get());
  EXPECT_TRUE(game::GDPRboot::firstLoadInter.get());
  EXPECT_TRUE(game::GDPRboot::Instance->get()->isInitiated);
  // The three units with the settings' key, the first interstitial, then the banner handler's
  // load on its first frame.
  EXPECT_EQ(ad->calls, (Strings{"init rewarded_video " + kKey, "init banner " + kKey, "init interstitial " + kKey,
                                "load_interstitial", "load_banner top"}));
  for (const char* name : {"FirebaseOBJ", "IS_Init", "IS_Rewarded", "IS_Inter", "IS_Banner"}) {
    EXPECT_TRUE(h.object(name) && h.object(name)->active_self()) << name;
  }
}

struct Gating {
  const char* name;
  bool consent;
  bool switched_on;
  bool service_up;  // the remote configuration marks itself up
};

class StartupGating : public test::StartupScene, public ::testing::WithParamInterface<Gating> {};

// Nothing of the network starts unless both keys are stored; with consent alone the remote
// configuration is up (analytics flows) but the ad objects sleep.
TEST_P(StartupGating, WithoutBothKeysNothingStarts) {
  const Gating& c = GetParam();
  if (c.consent) consent();
  if (c.switched_on) switch_on();
  open(0);
  h.step(30);
  EXPECT_EQ(game::firebase_init_bfr::isFirebaseInit.get(), c.service_up);
  EXPECT_FALSE(game::GDPRboot::isIronsourceEnabled.get());
  EXPECT_TRUE(ad->calls.empty()) << ad->calls.front();
  for (const char* name : {"IS_Init", "IS_Rewarded", "IS_Inter", "IS_Banner"}) {
    EXPECT_FALSE(h.object(name)->active_self()) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, StartupGating,
                         ::testing::Values(Gating{"Neither", false, false, false}, Gating{"SwitchWithoutConsent", false, true, false},
                                           Gating{"ConsentWithoutSwitch", true, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Startup, TheStartCheckWantsTheServiceUpAndAGate) {
  consent();
  switch_on();
  h.world().load_scene_now(0);
  game::GDPRboot* gate = game::GDPRboot::Instance->get();
  ASSERT_NE(gate, nullptr);
  // Before the remote configuration is up the check does nothing.
  gate->Check_toStartIronsource();
  EXPECT_FALSE(game::GDPRboot::isIronsourceEnabled.get());
  EXPECT_FALSE(gate->isInitiated);
  EXPECT_TRUE(ad->calls.empty());
}

TEST_F(Startup, AnInterstitialAlreadyReadyIsNotAskedForAgain) {
  ad->interstitial_is_ready = true;
  consent();
  switch_on();
  open(0);
  EXPECT_TRUE(game::GDPRboot::isIronsourceEnabled.get());
  EXPECT_FALSE(game::GDPRboot::firstLoadInter.get());
  EXPECT_EQ(calls("load_interstitial"), 0);
}

// A menu loaded again brings a new gate, which runs the remote pass again: the network is not
// started twice, the kept initialiser and handlers stay one of each, and their new copies sleep.
TEST_F(Startup, ASecondRemotePassStartsNothingTwice) {
  consent();
  switch_on();
  open(0);
  const hm::Object* kept_init = h.object("IS_Init");
  open(1);
  EXPECT_EQ(h.object("IS_Init"), kept_init) << "the initialiser went with the menu";
  for (const char* name : {"IS_Init", "IS_Inter", "IS_Banner"}) EXPECT_EQ(objects_named(name), 1) << name;
  open(0);
  h.step(10);
  game::GDPRboot* gate = game::GDPRboot::Instance->get();
  ASSERT_NE(gate, nullptr);
  EXPECT_FALSE(gate->isInitiated);
  gate->Check_toStartIronsource();  // as a later pass in the same run would
  EXPECT_EQ(init_calls().size(), 3u);
  EXPECT_EQ(calls("load_banner top"), 1);
  EXPECT_EQ(calls("load_interstitial"), 1);
  EXPECT_TRUE(hm::ad_network(h.world()).record().repeated_init.empty());
  EXPECT_EQ(game::ironsourceInit::Instance->get(), kept_init->get<game::ironsourceInit>());
}

// Should a second copy be woken anyway, it ends itself and initialises nothing.
TEST_F(Startup, ASecondCopyOfTheInitialiserAndHandlersEndsItself) {
  consent();
  switch_on();
  open(0);
  const auto* first_init = game::ironsourceInit::Instance->get();
  const auto* first_banner = game::ironSource_Banner::instance->get();
  const auto* first_inter = game::ironSource_Interstitial::instance->get();
  open(1);
  open(0);
  ad->calls.clear();
  for (const char* name : {"IS_Init", "IS_Inter", "IS_Banner"}) {
    for (const auto& o : h.world().objects()) {
      if (o->name == name && !o->active_self()) o->set_active(true);
    }
  }
  h.step(2);
  for (const char* name : {"IS_Init", "IS_Inter", "IS_Banner"}) EXPECT_EQ(objects_named(name), 1) << name;
  EXPECT_EQ(game::ironsourceInit::Instance->get(), first_init);
  EXPECT_EQ(game::ironSource_Banner::instance->get(), first_banner);
  EXPECT_EQ(game::ironSource_Interstitial::instance->get(), first_inter);
  EXPECT_TRUE(ad->calls.empty()) << ad->calls.front();
  // The first banner handler still listens: one load event, one event logged.
  post(hm::AdEventKind::BannerLoadFailed);
  EXPECT_EQ(event_count("ad_bannerFailed"), 1);
}

struct Device {
  const char* name;
  const char* model;
  const char* os;
  bool remote_allows;
  bool excepted;
};

class StartupDevice : public test::StartupScene, public ::testing::WithParamInterface<Device> {};

// Only the pair of model and OS level, both found as case-sensitive parts of the device's texts,
// is excepted, and the remote key lifts it. Excepted, the gate still counts the network as
// started and wakes the objects, but no unit starts and no handler listens.
TEST_P(StartupDevice, OnlyTheModelWithThatLevelIsExcepted) {
  const Device& c = GetParam();
  ad->model = c.model;
  ad->os = c.os;
  if (c.remote_allows) prefs().set_string("RCONF_IS_INIT_HUAWEI_Y5LITE", "rciihy5l");
  consent();
  switch_on();
  open(0);
  EXPECT_TRUE(game::GDPRboot::isIronsourceEnabled.get());
  EXPECT_TRUE(h.object("IS_Banner")->active_self());
  post(hm::AdEventKind::BannerLoadFailed);
  post(hm::AdEventKind::InterstitialLoadFailed);
  if (c.excepted) {
    EXPECT_TRUE(init_calls().empty());
    EXPECT_EQ(calls("load_banner top"), 0);
    EXPECT_EQ(event_count("ad_bannerFailed"), 0);
    EXPECT_EQ(event_count("ad_interstitialFailed"), 0);
  } else {
    EXPECT_EQ(init_calls().size(), 3u);
    EXPECT_EQ(calls("load_banner top"), 1);
    EXPECT_EQ(event_count("ad_bannerFailed"), 1);
    EXPECT_EQ(event_count("ad_interstitialFailed"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, StartupDevice,
    ::testing::Values(Device{"ThePair", "DRA-LX5", "API-27", false, true},
                      Device{"ThePairInLongerTexts", "HUAWEI DRA-LX5 (Y5 Lite)", "Android 8.1 API-27 arm64", false, true},
                      Device{"ThePairAllowedRemotely", "DRA-LX5", "API-27", true, false},
                      Device{"TheModelOnAnotherLevel", "DRA-LX5", "API-28", false, false},
                      Device{"AnotherModelOnThatLevel", "DRA-LX3", "API-27", false, false},
                      Device{"TheModelInLowerCase", "dra-lx5", "API-27", false, false},
                      Device{"ThisMachine", "", "Linux 6.1.0 x86_64", false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// The gate skips references the content left unset: the start goes on without them.
TEST_F(Startup, AGateWithoutObjectsStillStartsTheRest) {
  h.world().scenes().add(2, "bare", [](hm::World& w) {
    hm::Object& o = w.create("GDPRboot");
    o.add<game::GDPRboot>();
    hm::Object& f = w.create("FirebaseOBJ");
    f.set_active(false);
    f.add<game::firebase_init_bfr>();
    o.get<game::GDPRboot>()->FirebaseOBJ = &f;
  });
  consent();
  switch_on();
  open(2);
  EXPECT_TRUE(game::GDPRboot::isIronsourceEnabled.get());
  EXPECT_TRUE(game::GDPRboot::firstLoadInter.get());
  // No unit was started, so the request reaches no backend; it is still made.
  EXPECT_TRUE(ad->calls.empty());
  EXPECT_EQ(hm::ad_network(h.world()).record().interstitial_loads, 1);
}

class IntegrationCheck : public test::StartupScene, public ::testing::WithParamInterface<bool> {};

TEST_P(IntegrationCheck, TheMenuValidatesTheIntegrationOnlyWhenTheSettingAsks) {
  const bool asked = GetParam();
  ASSERT_EQ(hm::settings(h.world()).set(std::string("ads.integration_check=") + (asked ? "true" : "false")), "");
  open(0);
  h.step();
  EXPECT_EQ(calls("validate"), asked ? 1 : 0);
  EXPECT_EQ(calls("debug true"), asked ? 1 : 0);
  EXPECT_EQ(hm::ad_network(h.world()).record().adapters_debug, asked);
}

INSTANTIATE_TEST_SUITE_P(Setting, IntegrationCheck, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "On" : "Off"); });

// The whole game on the desktop network, the device forced by the settings: the pair of model
// and level starts no unit unless the remote key is stored, and any other pair starts all three.
struct ForcedDevice {
  const char* name;
  const char* model;
  const char* os;
  bool remote_allows;
  bool started;
};

class StartupForcedDevice : public ::testing::TestWithParam<ForcedDevice> {};

TEST_P(StartupForcedDevice, TheSettingsDeviceIsExceptedOnlyAsThePair) {
  const ForcedDevice& c = GetParam();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hm-device-" + std::to_string(getpid()) + "-" + c.name);
  std::filesystem::create_directories(dir);
  const std::string store = "--store '" + (dir / "prefs.sqlite").string() + "'";
  std::vector<std::string> keys = {"GDPR_Accept string gacc", "RCONF_IRONSOURCE_ENABLED string rciron"};
  if (c.remote_allows) keys.emplace_back("RCONF_IS_INIT_HUAWEI_Y5LITE string rciihy5l");
  for (const std::string& set : keys) ASSERT_EQ(hm::testing::run_binary(store + " prefs set " + set).exit_code, 0);
  const auto r = hm::testing::run_binary(store + " --headless --level 1 --frames 90 --dump-state --set ads.device_model='" +
                                         c.model + "' --set ads.os_description='" + c.os + "'");
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const auto dump = nlohmann::json::parse(r.out.substr(r.out.rfind("\n{", r.out.size() - 2) + 1));
  const nlohmann::json all = nlohmann::json::parse(R"(["rewarded_video", "banner", "interstitial"])");
  EXPECT_EQ(dump["ads"]["initialised"], c.started ? all : nlohmann::json::array()) << dump["ads"].dump();
  EXPECT_EQ(dump["ads"]["banner"]["loads"], c.started ? 1 : 0);
  EXPECT_EQ(dump["ads"]["repeated_init"], nlohmann::json::array());
}

INSTANTIATE_TEST_SUITE_P(Devices, StartupForcedDevice,
                         ::testing::Values(ForcedDevice{"ThePair", "DRA-LX5", "API-27", false, false},
                                           ForcedDevice{"ThePairAllowedRemotely", "DRA-LX5", "API-27", true, true},
                                           ForcedDevice{"AnotherLevel", "DRA-LX5", "API-26", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
