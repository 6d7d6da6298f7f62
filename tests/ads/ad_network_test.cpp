// The ad network as the game sees it, over the recording fake: start-up once per unit, consent
// kept from before start-up, events only at the end of a frame on the main thread, one reward
// per show, listeners that go with their component.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/core/log.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/services/ad_network_fake.hpp"

namespace hm {
namespace {

class AdNetworkTest : public ::testing::Test {
protected:
  Harness h;
  AdNetwork& ads = ad_network(h.world());
  FakeAdBackend* fake = nullptr;

  void SetUp() override {
    log::set_quiet(true);
    auto backend = std::make_unique<FakeAdBackend>();
    fake = backend.get();
    ads.set_backend(std::move(backend));
  }
  void TearDown() override { log::set_quiet(false); }

  std::vector<AdEventKind> delivered() const {
    std::vector<AdEventKind> kinds;
    for (const AdEvent& e : ads.record().delivered) kinds.push_back(e.kind);
    return kinds;
  }
};

TEST_F(AdNetworkTest, EachUnitIsInitialisedOnceAndASecondInitIsRecordedOnly) {
  for (AdUnit unit : {AdUnit::RewardedVideo, AdUnit::Banner, AdUnit::Interstitial, AdUnit::Banner}) {
    ads.init("85460dcd", unit);
  }
  EXPECT_EQ(ads.record().initialised, (std::vector{AdUnit::RewardedVideo, AdUnit::Banner, AdUnit::Interstitial}));
  EXPECT_EQ(ads.record().repeated_init, std::vector{AdUnit::Banner});
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"init rewarded_video 85460dcd", "init banner 85460dcd",
                                                   "init interstitial 85460dcd"}));
}

TEST_F(AdNetworkTest, ARefusedInitLeavesTheUnitOffAndALaterInitMayStartIt) {
  fake->accept_init = false;
  ads.init("bad", AdUnit::Interstitial);
  EXPECT_FALSE(ads.initialised(AdUnit::Interstitial));
  EXPECT_EQ(ads.record().refused_init, std::vector{AdUnit::Interstitial});
  fake->accept_init = true;
  fake->interstitial_is_ready = true;
  ads.init("85460dcd", AdUnit::Interstitial);
  EXPECT_TRUE(ads.initialised(AdUnit::Interstitial));
  EXPECT_TRUE(ads.interstitial_ready());
}

TEST_F(AdNetworkTest, ConsentAndMetadataGivenBeforeStartUpAreKeptAndHandedOn) {
  ads.set_backend(nullptr);
  ads.set_consent(true);
  ads.set_metadata("do_not_sell", "false");
  auto backend = std::make_unique<FakeAdBackend>();
  fake = backend.get();
  ads.set_backend(std::move(backend));
  ads.init("85460dcd", AdUnit::RewardedVideo);
  EXPECT_TRUE(ads.record().consent_given);
  EXPECT_TRUE(ads.record().consent);
  EXPECT_EQ(ads.record().metadata.at("do_not_sell"), "false");
  // Handed to the backend when it was plugged in, and again at the unit's start.
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"consent true", "metadata do_not_sell=false",
                                                   "init rewarded_video 85460dcd", "consent true",
                                                   "metadata do_not_sell=false"}));
  ads.set_metadata("do_not_sell", "true");
  EXPECT_EQ(ads.record().metadata.at("do_not_sell"), "true");
}

// Calls on units the game did not start reach no backend; the failures are events, as a real
// network reports them; the tests read false.
TEST_F(AdNetworkTest, UnitsNotInitialisedFailAndNeverReachTheBackend) {
  fake->interstitial_is_ready = fake->rewarded_is_available = fake->banner_visible = true;
  ads.load_banner(BannerSize::Standard, BannerPosition::Top);
  ads.load_interstitial();
  ads.show_interstitial();
  ads.show_rewarded("Rewarded_ContinueLevel");
  EXPECT_FALSE(ads.interstitial_ready());
  EXPECT_FALSE(ads.rewarded_available());
  EXPECT_FALSE(ads.banner_on_screen());
  EXPECT_TRUE(fake->calls.empty());
  h.step();
  EXPECT_EQ(delivered(), (std::vector{AdEventKind::BannerLoadFailed, AdEventKind::InterstitialLoadFailed,
                                      AdEventKind::InterstitialShowFailed, AdEventKind::RewardedShowFailed}));
  EXPECT_EQ(ads.record().delivered[3].placement, "Rewarded_ContinueLevel");
  EXPECT_EQ(ads.record().delivered[3].error, "rewarded_video is not initialised");
}

// A backend posting from a worker thread: the listener still runs on the main thread, inside
// the World's frame (a component's frame step marks it), and not before that frame.
TEST_F(AdNetworkTest, EventsReachListenersOnTheMainThreadDuringTheFrameOnly) {
  struct FrameMark : Component {
    bool* flag = nullptr;
    void on_frame() override { *flag = true; }
  };
  bool in_frame = false;
  h.world().create("Mark").add<FrameMark>().flag = &in_frame;
  h.step();
  in_frame = false;
  const auto main_thread = std::this_thread::get_id();
  std::vector<std::pair<std::thread::id, bool>> calls;
  ads.listen(AdEventKind::RewardedAvailabilityChanged, [&](const AdEvent& e) {
    calls.emplace_back(std::this_thread::get_id(), in_frame);
    EXPECT_TRUE(e.available);
  });
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) fake->post({AdEventKind::RewardedAvailabilityChanged, {}, true, {}});
  });
  worker.join();
  EXPECT_TRUE(calls.empty());
  h.step();
  in_frame = false;
  ASSERT_EQ(calls.size(), 3u);
  for (const auto& [thread, inside] : calls) {
    EXPECT_EQ(thread, main_thread);
    EXPECT_TRUE(inside);
  }
}

// What a call causes is reported at the end of the frame, never inside the call: a listener
// that asks again on a failure does not run inside its own request.
TEST_F(AdNetworkTest, AFailureIsNeverReportedInsideTheCallThatCausedIt) {
  ads.init("85460dcd", AdUnit::RewardedVideo);
  int depth = 0;
  int calls = 0;
  ads.listen(AdEventKind::RewardedShowFailed, [&](const AdEvent&) {
    ++calls;
    EXPECT_EQ(depth, 0);
  });
  ads.set_backend(nullptr);  // no network: the show fails at once
  ++depth;
  ads.show_rewarded("P");
  --depth;
  EXPECT_EQ(calls, 0);
  h.step();
  EXPECT_EQ(calls, 1);
}

TEST_F(AdNetworkTest, EventsPostedByAListenerWaitForTheNextFrame) {
  ads.init("85460dcd", AdUnit::Interstitial);
  int failures = 0;
  ads.listen(AdEventKind::InterstitialLoadFailed, [&](const AdEvent&) {
    ++failures;
    fake->post({AdEventKind::InterstitialLoadFailed, {}, false, "no fill"});  // asks again at once
  });
  fake->post({AdEventKind::InterstitialLoadFailed, {}, false, "no fill"});
  h.step();
  EXPECT_EQ(failures, 1);
  h.step();
  EXPECT_EQ(failures, 2);
}

// A reward reported twice for one show is granted once; the next show earns its own.
TEST_F(AdNetworkTest, ASecondRewardForOneShowIsDropped) {
  ads.init("85460dcd", AdUnit::RewardedVideo);
  std::vector<std::string> granted;
  ads.listen(AdEventKind::RewardedRewarded, [&](const AdEvent& e) { granted.push_back(e.placement); });
  for (const char* placement : {"Rewarded_ContinueLevel", "Rewarded_ExtraPoints_menu"}) {
    fake->post({AdEventKind::RewardedOpened, placement, false, {}});
    fake->post({AdEventKind::RewardedRewarded, placement, false, {}});
    fake->post({AdEventKind::RewardedRewarded, placement, false, {}});
    fake->post({AdEventKind::RewardedClosed, placement, false, {}});
    h.step();
  }
  EXPECT_EQ(granted, (std::vector<std::string>{"Rewarded_ContinueLevel", "Rewarded_ExtraPoints_menu"}));
  EXPECT_EQ(ads.record().rewarded_grants, 2);
  EXPECT_EQ(ads.record().duplicate_rewards, 2);
  EXPECT_EQ(ads.record().rewarded_shows, 2);
}

TEST_F(AdNetworkTest, AListenerGoesWithItsComponentAndCanRemoveItself) {
  class Owner : public Component {};
  Object& o = h.world().create("Owner");
  Owner& owner = o.add<Owner>();
  h.step();
  int owned = 0, once = 0;
  ads.listen(AdEventKind::BannerClicked, owner, [&](const AdEvent&) { ++owned; });
  AdNetwork::ListenerId id = 0;
  id = ads.listen(AdEventKind::BannerClicked, [&](const AdEvent&) {
    ++once;
    ads.unlisten(id);
  });
  fake->post({AdEventKind::BannerClicked, {}, false, {}});
  h.step();
  o.destroy();
  h.step();
  fake->post({AdEventKind::BannerClicked, {}, false, {}});
  h.step();
  EXPECT_EQ(owned, 1);
  EXPECT_EQ(once, 1);
}

TEST_F(AdNetworkTest, TheRestOfTheCallsAreHandedOnAndRecorded) {
  ads.init("85460dcd", AdUnit::Banner);
  ads.validate_integration();
  ads.set_adapters_debug(true);
  ads.load_banner(BannerSize::Standard, BannerPosition::Top);
  ads.hide_banner();
  EXPECT_TRUE(ads.record().banner_hidden);
  ads.show_banner();
  ads.destroy_banner();
  ads.set_app_paused(true);
  fake->model = "DRA-LX5";
  fake->os = "API-27";
  EXPECT_EQ(ads.device_model(), "DRA-LX5");
  EXPECT_EQ(ads.os_description(), "API-27");
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"init banner 85460dcd", "validate", "debug true", "load_banner top",
                                                   "hide_banner", "show_banner", "destroy_banner", "pause true"}));
  EXPECT_TRUE(ads.record().validated);
  EXPECT_TRUE(ads.record().paused);
  EXPECT_EQ(ads.record().banner_position, BannerPosition::Top);
}

}  // namespace
}  // namespace hm
