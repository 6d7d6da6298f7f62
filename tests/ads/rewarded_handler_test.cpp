// The rewarded-video handler itself: one per process, surviving scene loads; silent on the
// excepted device; the analytics events of the network's rewarded events; the menu leaves the
// help-path button alone on a change of availability. The ad network runs on a recording fake,
// the scenes are the flow tests' small menu and levels.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ads/ironsource_rewarded.hpp"
#include "flow/menu_touches_cs.hpp"
#include "services/analytics_events.hpp"
#include "../flow/flow_scene.hpp"

namespace {

using Strings = std::vector<std::string>;

class RewardedHandler : public test::FlowScene {
protected:
  void SetUp() override {
    FlowScene::SetUp();
    game::firebase_init_bfr::isFirebaseInit = true;
    ad->rewarded_is_available = true;
  }

  void add_menu_touches() {
    h.world().create("LevelChooseTEST").add<game::menuTouchesCS>();
    h.step();
  }
  int points() { return h.prefs().get_int("SaveTotalScore"); }
  game::ironSource_Rewarded* handler() { return game::ironSource_Rewarded::instance->get(); }
};

// The menu brings its handler object again each time it loads; the first handler stays and keeps
// listening, each later copy goes, and a reward is still routed once.
TEST_F(RewardedHandler, TheFirstHandlerSurvivesLoadsAndLaterCopiesGo) {
  open(0);
  game::ironSource_Rewarded& first = game::add_rewarded_handler(h.world().create("IS_Rewarded"));
  h.step();
  ASSERT_EQ(handler(), &first);
  open(3);
  open(0);
  hm::Object& copy = h.world().create("IS_Rewarded");
  game::add_rewarded_handler(copy);
  const hm::Ref<hm::Object> copy_ref(&copy);
  h.step(2);
  EXPECT_EQ(handler(), &first);
  EXPECT_TRUE(first.registered());
  EXPECT_EQ(copy_ref.get(), nullptr) << "the copy destroyed itself";

  add_menu_touches();
  gui().ShowRewardedAd_ExtraPoints_Button();
  watch_video_to_end();
  EXPECT_EQ(points(), 10);
  EXPECT_EQ(event_count("ad_rewardedOpened"), 1) << "one handler listens";
}

// On the excepted device (model and OS level both matching, case-sensitive) the handler listens
// to nothing unless the remote flag allows the device: a watched video then grants nothing.
struct DeviceCase {
  const char* name;
  const char* model;
  const char* os;
  bool remote_allows;
  bool listens;
};
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class RewardedDevice : public RewardedHandler, public testing::WithParamInterface<DeviceCase> {};

TEST_P(RewardedDevice, ListensUnlessExcepted) {
  const DeviceCase& c = GetParam();
  ad->model = c.model;
  ad->os = c.os;
  if (c.remote_allows) h.prefs().set_string("RCONF_IS_INIT_HUAWEI_Y5LITE", "rconfhy5");
  open(0);
  test::add_reward_routing(h.world());
  add_menu_touches();
  EXPECT_EQ(handler()->registered(), c.listens);
  gui().ShowRewardedAd_ExtraPoints_Button();
  watch_video_to_end();
  EXPECT_EQ(points(), c.listens ? 10 : 0);
  EXPECT_EQ(event_count("ad_rewardedOpened"), c.listens ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, RewardedDevice,
    testing::Values(DeviceCase{"ExceptedDevice", "HUAWEI DRA-LX5", "Android API-27", false, false},
                    DeviceCase{"ExceptedDeviceAllowedRemotely", "HUAWEI DRA-LX5", "Android API-27", true, true},
                    DeviceCase{"SameModelOtherLevel", "HUAWEI DRA-LX5", "Android API-28", false, true},
                    DeviceCase{"OtherModelSameLevel", "SM-G960F", "Android API-27", false, true},
                    DeviceCase{"ModelInOtherCase", "huawei dra-lx5", "Android API-27", false, true},
                    DeviceCase{"ThisMachine", "", "Linux 6.1.0 x86_64", false, true}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// What each rewarded event of the network logs; none of them grants anything.
struct EventCase {
  const char* name;
  hm::AdEventKind kind;
  Strings logged;
};
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class RewardedEvents : public RewardedHandler, public testing::WithParamInterface<EventCase> {};

TEST_P(RewardedEvents, LogWhatTheyShould) {
  const EventCase& c = GetParam();
  open(0);
  test::add_reward_routing(h.world());
  add_menu_touches();
  gui().ShowRewardedAd_ExtraPoints_Button();
  const auto before = events().size();
  ad->post({c.kind, "Rewarded_ExtraPoints_menu", false, "a reason"});
  h.step();
  const Strings all = events();
  EXPECT_EQ(Strings(all.begin() + static_cast<long>(before), all.end()), c.logged);
  EXPECT_EQ(points(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, RewardedEvents,
    testing::Values(EventCase{"Opened", hm::AdEventKind::RewardedOpened, {"ad_rewardedOpened"}},
                    EventCase{"Closed", hm::AdEventKind::RewardedClosed, {}},
                    EventCase{"Started", hm::AdEventKind::RewardedStarted, {}},
                    EventCase{"Ended", hm::AdEventKind::RewardedEnded, {}},
                    EventCase{"ShowFailed", hm::AdEventKind::RewardedShowFailed, {"ad_rewardedFailed"}},
                    EventCase{"Clicked", hm::AdEventKind::RewardedClicked, {"ad_rewardedLeaving"}},
                    EventCase{"BecameAvailable", hm::AdEventKind::RewardedAvailabilityChanged, {}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The menu has no help path: a change of availability there leaves a help-path button as it is,
// even one the menu's controller happens to hold. (The level's reaction is in the help-path tests.)
TEST_F(RewardedHandler, AvailabilityChangesInTheMenuLeaveTheHelpPathButtonAlone) {
  h.prefs().set_string("RCONF_HELPPATH_UNLOCKS", "0");
  open(0);
  test::add_reward_routing(h.world());
  hm::Object& button = h.world().create("HelpPathButton");
  gui().HelpPathButton = &button;
  gui().HelpPathLeft_text = &h.world().create("HelpPathLeft_text", &button).add<hm::Text>();
  h.step();
  for (bool available : {false, true, false}) {
    ad->rewarded_is_available = available;
    ad->post({hm::AdEventKind::RewardedAvailabilityChanged, {}, available, {}});
    h.step();
    EXPECT_TRUE(button.active_self()) << "after available=" << available;
    EXPECT_EQ(h.text_of("HelpPathLeft_text"), "");
  }
}

}  // namespace
