// Rewards on their way from the ad network to their owners: a show request stores the kind,
// the network (a recording fake) reports the video watched to its end, and the rewarded-video
// handler runs the completion of the stored kind in the scene that asked, then logs its events.
// The scenes are the flow tests' small menu and levels; each test adds the owners it needs (the
// menu's touch handler, the need-more-points panel, the offer panel, the scene timer) as the
// scene content would.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "automation/state_dump.hpp"
#include "flow/menu_touches_cs.hpp"
#include "services/analytics_events.hpp"
#include "services/time_in_game.hpp"
#include "../flow/flow_scene.hpp"

namespace {

using Strings = std::vector<std::string>;

class RewardRouting : public test::FlowScene {
protected:
  void SetUp() override {
    FlowScene::SetUp();
    game::firebase_init_bfr::isFirebaseInit = true;
    test::add_reward_routing(h.world());
    ad->rewarded_is_available = true;
  }

  // The menu's touch handler with its points particle (inactive), as the menu content has them.
  game::menuTouchesCS& add_menu_touches() {
    hm::Object& o = h.world().create("LevelChooseTEST");
    auto& touches = o.add<game::menuTouchesCS>();
    hm::Object& particle = h.world().create("PointsParticle");
    particle.set_active(false);
    touches.PointsParticle = &particle;
    h.step();
    return touches;
  }
  hm::Object& add_object(const char* name, bool on) {
    hm::Object& o = h.world().create(name);
    o.set_active(on);
    return o;
  }
  void add_scene_timer() {
    h.world().create("timeInGame").add<game::timeInGame>();
    h.step();
  }

  int points() { return h.prefs().get_int("SaveTotalScore"); }
  long gem_sounds() {
    long n = 0;
    for (const auto& e : hm::audio(h.world()).events()) n += e.kind == hm::AudioEvent::Kind::OneShot && e.clip == "gems";
    return n;
  }
  // The analytics events logged from here on.
  void mark_events() { events_seen_ = events().size(); }
  Strings new_events() {
    const Strings all = events();
    return Strings(all.begin() + static_cast<long>(events_seen_), all.end());
  }
  long warnings_naming(const std::string& fragment) {
    long n = 0;
    for (const auto& line : hm::log::lines()) n += line.text.find(fragment) != std::string::npos;
    return n;
  }

private:
  std::size_t events_seen_ = 0;
};

// ---------------------------------------------------------------- each kind reaches its owner

class EachKind;

struct KindCase {
  const char* name;
  int scene;
  void (game::GUIController::*request)();
  const char* kind;
  std::function<void(EachKind&)> before;  // builds the owner and the state the reward acts on
  std::function<void(EachKind&)> check;   // what the reward did
  Strings events;                               // logged after the completion
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class EachKind : public RewardRouting, public testing::WithParamInterface<KindCase> {
public:
  // What the table's lambdas reach.
  using RewardRouting::active;
  using RewardRouting::ad;
  using RewardRouting::event_count;
  using RewardRouting::ad_count;
  using RewardRouting::add_menu_touches;
  using RewardRouting::add_object;
  using RewardRouting::add_scene_timer;
  using RewardRouting::gem_sounds;
  using RewardRouting::gui;
  using RewardRouting::h;
  using RewardRouting::points;
};

TEST_P(EachKind, ReachesItsOwnerThenLogsItsEvents) {
  const KindCase& c = GetParam();
  level_help_button = true;
  open(c.scene);
  c.before(*this);
  (gui().*c.request)();
  EXPECT_EQ(game::GUIController::myRewardIs.get(), c.kind);
  mark_events();
  watch_video_to_end();
  c.check(*this);
  Strings expected{"ad_rewardedOpened"};
  expected.insert(expected.end(), c.events.begin(), c.events.end());
  EXPECT_EQ(new_events(), expected);
  EXPECT_EQ(game::GUIController::myRewardIs.get(), c.kind) << "the kind is not cleared";
}

const KindCase kKinds[] = {
    {"ExtraPointsInTheMenu", 0, &game::GUIController::ShowRewardedAd_ExtraPoints_Button, "extrapoints",
     [](EachKind& t) {
       t.add_menu_touches();
       t.h.prefs().set_int("SaveTotalScore", 35);
     },
     [](EachKind& t) {
       EXPECT_EQ(t.ad_count("show_rewarded Rewarded_ExtraPoints_menu"), 1);
       EXPECT_EQ(t.points(), 45);
       EXPECT_TRUE(t.active("PointsParticle"));
       EXPECT_EQ(t.h.text_of("hedra_points"), "45");
       EXPECT_EQ(t.gem_sounds(), 1);
     },
     {"ad_rewardedReward_extraPoints", "ad_rewardedReward"}},
    {"ExtraPointsFromTheNeedMorePanel", 0, &game::GUIController::NeedGems_button_Video_Ad, "extrapointsIneed",
     [](EachKind& t) {
       t.add_menu_touches();
       t.gui().Panel_needmoregems = &t.add_object("Panel_needmoregems", true);
       t.h.prefs().set_int("SaveTotalScore", 3);
     },
     [](EachKind& t) {
       EXPECT_EQ(t.ad_count("show_rewarded Rewarded_ExtraPoints_needmore"), 1);
       EXPECT_FALSE(t.active("Panel_needmoregems"));
       EXPECT_EQ(t.points(), 13);
       EXPECT_EQ(t.h.text_of("hedra_points"), "13");
     },
     {"ad_rewardedReward_extraPoints_needmore", "ad_rewardedReward"}},
    {"RemoveBannersInLevel3", 3, &game::GUIController::ShowRewardedAd_rembads_Button, "rembads",
     [](EachKind& t) {
       t.add_scene_timer();
       t.gui().rembads_panel = &t.add_object("rembads_panel", true);
     },
     [](EachKind& t) {
       EXPECT_EQ(t.ad_count("show_rewarded Rewarded_RemoveBannerAds"), 1);
       EXPECT_TRUE(game::timeInGame::bannerAdsRemoved.get());
       EXPECT_EQ(t.ad_count("hide_banner"), 1);
       EXPECT_FALSE(t.active("rembads_panel"));
     },
     {"ad_rewardedReward_rembads", "ad_rewardedReward_rembads_id_3", "ad_rewardedReward"}},
    {"RemoveBannersInTheMenu", 0, &game::GUIController::ShowRewardedAd_rembads_Button, "rembads",
     [](EachKind& t) { t.add_scene_timer(); },
     [](EachKind& t) {
       EXPECT_TRUE(game::timeInGame::bannerAdsRemoved.get());
       EXPECT_EQ(t.ad_count("hide_banner"), 0) << "the menu shows no banner";
     },
     {"ad_rewardedReward_rembads", "ad_rewardedReward_rembads_id_0", "ad_rewardedReward"}},
    {"HelpPathInLevel5", 5, &game::GUIController::ShowRewardedAd_Help_Path_VideoAd, "helppath",
     [](EachKind& t) { t.h.prefs().set_int("ShowHelpCap", 0); },
     [](EachKind& t) {
       EXPECT_EQ(t.ad_count("show_rewarded Rewarded_HelpPath_LevelID_5"), 1);
       EXPECT_EQ(t.h.prefs().get_int("ShowHelpCap"), 2);
       EXPECT_EQ(t.h.text_of("HelpPathLeft_text"), "x 2");
     },
     {"ad_rewardedReward_helppath", "ad_rewardedReward_helppath_id_5", "ad_rewardedReward"}},
    // A trial of an earlier offer is still on (Voxelkin, the player's own African recorded): the
    // request puts the player's own back, the grant records it again and gives the Doogie.
    {"TrialOffer", 0, &game::GUIController::ShowRewardedAd_TestOffer_Button, "offer",
     [](EachKind& t) {
       t.gui().testOfferPanel = &t.add_object("testOfferPanel", true);
       t.gui().generated_string = "Character_doogie";
       t.h.prefs().set_string("Instantiate_Voxelkin", "InVk");
       t.h.prefs().set_string("CharacterToRestore", "Instantiate_African");
       t.h.prefs().set_string("CharacterStringToRestore", "InAf");
       t.ad->rewarded_is_available = false;  // asked without testing: the panel opens only with a video
     },
     [](EachKind& t) {
       EXPECT_EQ(t.ad_count("show_rewarded Rewarded_Unlock_Trial_Char"), 1);
       EXPECT_EQ(t.event_count("panel_noInternet"), 0) << "no popup";
       EXPECT_FALSE(t.active("testOfferPanel")) << "the offer closes";
       EXPECT_TRUE(t.active("Panel_ChooseLevel")) << "into the level chooser";
       hm::Preferences& p = t.h.prefs();
       EXPECT_EQ(p.get_string("Instantiate_Doogie"), "InDo");
       EXPECT_FALSE(p.has_key("Instantiate_Voxelkin"));
       EXPECT_FALSE(p.has_key("Instantiate_African"));
       EXPECT_EQ(p.get_string("CharacterToRestore"), "Instantiate_African");
       EXPECT_EQ(p.get_string("CharacterStringToRestore"), "InAf");
       EXPECT_TRUE(t.gui().dontShowAd);
     },
     {"ad_rewardedReward_offer", "ad_rewardedReward_offer_Character_doogie", "ad_rewardedReward"}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, EachKind, testing::ValuesIn(kKinds),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// ---------------------------------------------------------------- one reward per show request

// A backend that reports the whole video twice (opened … rewarded, twice) gets past the
// network's own duplicate check; the game still grants the request's reward once. The next
// request earns again.
TEST_F(RewardRouting, AVideoReportedTwiceForOneRequestGrantsOnce) {
  open(0);
  add_menu_touches();
  gui().ShowRewardedAd_ExtraPoints_Button();
  mark_events();
  test::post_watched_video(*ad);
  test::post_watched_video(*ad);
  h.step();
  EXPECT_EQ(points(), 10);
  EXPECT_EQ(hm::ad_network(h.world()).record().rewarded_grants, 2) << "both got past the network";
  EXPECT_EQ(new_events(), (Strings{"ad_rewardedOpened", "ad_rewardedReward_extraPoints", "ad_rewardedReward",
                                   "ad_rewardedOpened"}));
  EXPECT_EQ(warnings_naming("a second reward for one show request (kind \"extrapoints\")"), 1);
  EXPECT_EQ(game::GUIController::myRewardIs.get(), "extrapoints");

  gui().ShowRewardedAd_ExtraPoints_Button();
  watch_video_to_end();
  EXPECT_EQ(points(), 20);
}

// A request that found no video still stores its kind and waits for a reward: one that comes
// (from a video shown before) grants that kind.
TEST_F(RewardRouting, ARewardAfterARequestWithoutAVideoGrantsThatRequestsKind) {
  open(0);
  add_menu_touches();
  gui().Panel_needmoregems = &add_object("Panel_needmoregems", true);
  ad->rewarded_is_available = false;
  gui().NeedGems_button_Video_Ad();
  EXPECT_EQ(ad_count("show_rewarded Rewarded_ExtraPoints_needmore"), 0);
  EXPECT_EQ(event_count("panel_noInternet"), 1) << "the menu here has no popup: logged at once";
  watch_video_to_end();
  EXPECT_EQ(points(), 10);
  EXPECT_FALSE(active("Panel_needmoregems"));
}

// ---------------------------------------------------------------- rewards that find no owner

// The reward of a request made in a scene that has since been replaced grants nothing, even
// where the new scene has an owner of that kind: one log line names the kind, the kind stays, and
// the next request of the new scene earns normally.
struct ReplacedCase {
  const char* name;
  int asked_in;
  int arrives_in;
  void (game::GUIController::*request)();
  const char* kind;
};
void PrintTo(const ReplacedCase& c, std::ostream* os) { *os << c.name; }

class ReplacedScene : public RewardRouting, public testing::WithParamInterface<ReplacedCase> {};

TEST_P(ReplacedScene, TheRewardGrantsNothing) {
  const ReplacedCase& c = GetParam();
  level_help_button = true;
  h.prefs().set_string("RCONF_HELPPATH_UNLOCKS", "0");
  open(c.asked_in);
  (gui().*c.request)();
  open(c.arrives_in);
  add_menu_touches();
  h.prefs().set_int("SaveTotalScore", 7);
  mark_events();
  hm::log::clear();
  watch_video_to_end();
  EXPECT_EQ(points(), 7);
  EXPECT_EQ(h.prefs().get_int("ShowHelpCap"), 0);
  EXPECT_EQ(warnings_naming(std::string("the \"") + c.kind + "\" reward arrived after the scene that asked for it was replaced"), 1);
  EXPECT_EQ(hm::log::lines().size(), 1u) << "one line";
  EXPECT_EQ(new_events(), (Strings{"ad_rewardedOpened", "ad_rewardedReward"}));
  EXPECT_EQ(game::GUIController::myRewardIs.get(), c.kind);

  (gui().*c.request)();
  watch_video_to_end();
  const bool points_kind = std::string(c.kind) == "extrapoints";
  EXPECT_EQ(points(), points_kind ? 17 : 7) << "the new scene's own request";
  EXPECT_EQ(h.prefs().get_int("ShowHelpCap"), points_kind ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ReplacedScene,
    testing::Values(ReplacedCase{"PointsAskedInAMenuThatWasReloaded", 0, 0, &game::GUIController::ShowRewardedAd_ExtraPoints_Button, "extrapoints"},
                    ReplacedCase{"PointsAskedInTheMenuArrivingInALevel", 0, 2, &game::GUIController::ShowRewardedAd_ExtraPoints_Button, "extrapoints"},
                    ReplacedCase{"HelpPathAskedInALevelThatWasReloaded", 2, 2, &game::GUIController::ShowRewardedAd_Help_Path_VideoAd, "helppath"},
                    ReplacedCase{"HelpPathAskedInALevelArrivingInTheMenu", 2, 0, &game::GUIController::ShowRewardedAd_Help_Path_VideoAd, "helppath"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// A reward whose owner is missing from the scene that asked grants nothing and loses nothing:
// the panel that asked stays as it was, one log line names the kind and the missing owner, no
// event of the kind is logged, and the kind stays.
struct MissingOwnerCase {
  const char* name;
  int scene;
  void (game::GUIController::*request)();
  const char* kind;
  const char* owner;
};
void PrintTo(const MissingOwnerCase& c, std::ostream* os) { *os << c.name; }

class MissingOwner : public RewardRouting, public testing::WithParamInterface<MissingOwnerCase> {};

TEST_P(MissingOwner, TheRewardGrantsNothing) {
  const MissingOwnerCase& c = GetParam();
  open(c.scene);
  h.prefs().set_int("SaveTotalScore", 50);
  gui().Panel_needmoregems = &add_object("Panel_needmoregems", true);
  gui().rembads_panel = &add_object("rembads_panel", true);
  gui().generated_string = "Character_devil";
  h.prefs().set_string("Instantiate_Soldier", "InSo");
  (gui().*c.request)();
  mark_events();
  hm::log::clear();
  watch_video_to_end();

  EXPECT_EQ(points(), 50);
  EXPECT_TRUE(active("Panel_needmoregems"));
  EXPECT_TRUE(active("rembads_panel"));
  EXPECT_FALSE(game::timeInGame::bannerAdsRemoved.get());
  EXPECT_EQ(ad_count("hide_banner"), 0);
  EXPECT_FALSE(h.prefs().has_key("Instantiate_Devil"));
  EXPECT_FALSE(h.prefs().has_key("CharacterToRestore"));
  EXPECT_FALSE(gui().dontShowAd);
  EXPECT_EQ(warnings_naming(std::string("the \"") + c.kind + "\" reward finds no " + c.owner), 1);
  EXPECT_EQ(hm::log::lines().size(), 1u) << "one line";
  EXPECT_EQ(new_events(), (Strings{"ad_rewardedOpened", "ad_rewardedReward"}));
  EXPECT_EQ(game::GUIController::myRewardIs.get(), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, MissingOwner,
    testing::Values(
        MissingOwnerCase{"ContinueWithoutAGhostController", 2, &game::GUIController::ShowRewardedAd_Continue_Button, "continue", "ghost controller"},
        MissingOwnerCase{"PointsWithoutTheMenuTouchHandler", 0, &game::GUIController::ShowRewardedAd_ExtraPoints_Button, "extrapoints", "menu touch handler"},
        MissingOwnerCase{"NeedMorePointsWithoutTheMenuTouchHandler", 0, &game::GUIController::NeedGems_button_Video_Ad, "extrapointsIneed", "menu touch handler"},
        MissingOwnerCase{"RemoveBannersWithoutTheSceneTimer", 3, &game::GUIController::ShowRewardedAd_rembads_Button, "rembads", "scene timer"},
        MissingOwnerCase{"OfferWithoutTheOfferPanel", 0, &game::GUIController::ShowRewardedAd_TestOffer_Button, "offer", "offer panel"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// ---------------------------------------------------------------- the rest of the rules

// Rewarded points add up as the level exit's do: a total near the top stays at the top.
TEST_F(RewardRouting, RewardedPointsSaturateAtTheTop) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  open(0);
  add_menu_touches();
  h.prefs().set_int("SaveTotalScore", kMax - 4);
  for (int i = 0; i < 2; ++i) {
    gui().ShowRewardedAd_ExtraPoints_Button();
    watch_video_to_end();
    EXPECT_EQ(points(), kMax);
  }
  EXPECT_EQ(h.text_of("hedra_points"), std::to_string(kMax));
}

// A video closed early or one that fails to show grants nothing and closes nothing; the request
// still waits for its reward, which a video watched to the end then brings.
TEST_F(RewardRouting, AVideoClosedEarlyOrFailingGrantsNothing) {
  open(0);
  add_menu_touches();
  hm::Object& panel = add_object("Panel_needmoregems", true);
  gui().Panel_needmoregems = &panel;
  gui().NeedGems_button_Video_Ad();
  mark_events();
  test::post_closed_video(*ad);
  ad->post({hm::AdEventKind::RewardedShowFailed, "Rewarded_ExtraPoints_needmore", false, "no fill"});
  h.step(3);
  EXPECT_EQ(points(), 0);
  EXPECT_TRUE(panel.active_self());
  EXPECT_EQ(new_events(), (Strings{"ad_rewardedOpened", "ad_rewardedFailed"}));
  watch_video_to_end();
  EXPECT_EQ(points(), 10);
  EXPECT_FALSE(panel.active_self());
}

// Without analytics the rewards still come; only their events are not sent.
TEST_F(RewardRouting, WithoutAnalyticsTheRewardStillComes) {
  open(0);
  add_menu_touches();
  game::firebase_init_bfr::isFirebaseInit = false;
  gui().ShowRewardedAd_ExtraPoints_Button();
  watch_video_to_end();
  EXPECT_EQ(points(), 10);
  for (const hm::LoggedEvent& e : hm::analytics(h.world()).events()) EXPECT_FALSE(e.sent()) << e.name;
  EXPECT_EQ(event_count("ad_rewardedReward_extraPoints"), 1) << "listed, not sent";
}

// A kind that none of the six is still counts as an earned reward.
TEST_F(RewardRouting, AnUnknownKindLogsOnlyTheEarnedReward) {
  open(0);
  add_menu_touches();
  gui().ShowRewardedAd("bonus", "Rewarded_Bonus");
  EXPECT_EQ(ad_count("show_rewarded Rewarded_Bonus"), 1);
  mark_events();
  watch_video_to_end();
  EXPECT_EQ(new_events(), (Strings{"ad_rewardedOpened", "ad_rewardedReward"}));
  EXPECT_EQ(points(), 0);
  EXPECT_TRUE(hm::log::contains("no reward goes with the kind \"bonus\""));
}

// The trial grant skips the interstitial of this menu only: the next scene's controller shows
// its interstitials again.
TEST_F(RewardRouting, TheOfferSkipsTheInterstitialOfItsMenuOnly) {
  open(0);
  gui().testOfferPanel = &add_object("testOfferPanel", true);
  gui().generated_string = "Character_shield";
  gui().ShowRewardedAd_TestOffer_Button();
  watch_video_to_end();
  EXPECT_EQ(h.prefs().get_string("Shield_On"), "ShOn");
  ad->calls.clear();
  gui().ShowInterstitial();
  EXPECT_EQ(ad_count("show_interstitial "), 0);
  open(0);
  EXPECT_FALSE(gui().dontShowAd);
  gui().ShowInterstitial();
  EXPECT_EQ(ad_count("show_interstitial "), 1);
}

// The state dump carries the stored kind and whether its reward is still to come.
TEST_F(RewardRouting, TheStateDumpShowsTheKindAndTheWait) {
  open(0);
  add_menu_touches();
  auto rewards = [&] { return nlohmann::json::parse(automation::state_dump(h.world()))["rewards"]; };
  EXPECT_EQ(rewards(), (nlohmann::json{{"myRewardIs", ""}, {"awaiting", false}, {"handler", true}}));
  gui().ShowRewardedAd_ExtraPoints_Button();
  EXPECT_EQ(rewards()["myRewardIs"], "extrapoints");
  EXPECT_EQ(rewards()["awaiting"], true);
  watch_video_to_end();
  EXPECT_EQ(rewards()["myRewardIs"], "extrapoints");
  EXPECT_EQ(rewards()["awaiting"], false);
}

}  // namespace
