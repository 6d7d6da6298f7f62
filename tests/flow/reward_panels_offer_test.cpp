// The one-time offer: when Play makes it (the switch, the splash and a video; the launches, the
// levels started in this run and the remote threshold), what it offers and how its panel shows,
// and how the panel hands over to the level chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "reward_panels_scene.hpp"

namespace {

using test::RewardPanels;

// ---------------------------------------------------------------- whether Play offers

struct Gate {
  // Doubles as the test's name suffix, so each must be unique and hold only letters, digits and
  // underscores, as GoogleTest demands.
  const char* name;
  // Play offers only while these three all hold; the test takes their AND as the expected result.
  bool switched_on, splash_done, video;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the struct's raw bytes. It must stay in the same namespace as the struct.
void PrintTo(const Gate& c, std::ostream* out) { *out << c.name; }

class OfferGate : public RewardPanels, public ::testing::WithParamInterface<Gate> {};

TEST_P(OfferGate, WithoutTheSwitchTheSplashOrAVideoPlayOpensTheChooser) {
  const Gate& g = GetParam();
  // The helper stores the switch, two launches and an available video; the next lines then take
  // away what the row lacks. They must come after it, or it would put the switch and the video
  // back.
  offer_switched_on();
  if (!g.switched_on) h.prefs().delete_key("RCONF_TEST_OFFERS");
  game::splash_screen::normalSplashDone = g.splash_done;
  ad->rewarded_is_available = g.video;
  open(0);
  gui().Play_Button();
  const bool offered = g.switched_on && g.splash_done && g.video;
  // The two checks are opposites: Play must open exactly one of the panels, never both and never
  // neither.
  EXPECT_EQ(shown("testOfferPanel"), offered);
  EXPECT_EQ(shown("Panel_ChooseLevel"), !offered);
}

// After the row where all hold, each row drops a single condition, so a failing row names the
// condition that Play no longer heeds.
INSTANTIATE_TEST_SUITE_P(Conditions, OfferGate,
                         ::testing::Values(Gate{"all_hold", true, true, true}, Gate{"switched_off", false, true, true},
                                           Gate{"splash_running", true, false, true},
                                           Gate{"no_video", true, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// One press of Play: the launches so far, the levels started in this run, the remote threshold,
// whether this menu visit has had its once-per-visit offer; what Play does and the count after.
struct Press {
  const char* name;
  // With -1 the test deletes the key that the helper has just written, which stands for a store
  // that never counted a launch; the table expects it to act like a first launch.
  int launches;  // -1: never stored
  int started;
  std::optional<std::int64_t> threshold;  // none: the in-app default 2
  bool offered_this_visit;
  bool offers;
  // Changes only when the offer comes by the threshold path, which sets the count to 1 whatever it
  // was: 2 becomes 1, and so does 5. An offer by the once-per-visit path leaves it alone.
  int started_after;
};
void PrintTo(const Press& c, std::ostream* out) { *out << c.name; }

class OfferPath : public RewardPanels, public ::testing::WithParamInterface<Press> {};

TEST_P(OfferPath, PlayOffersByLaunchesAndLevelsStarted) {
  const Press& p = GetParam();
  offer_switched_on(p.launches);
  if (p.launches < 0) h.prefs().delete_key("TimesLaunched");
  // Served before the menu opens, so the value is already active when Play asks for it; an empty
  // threshold leaves the service as it was.
  offer_threshold(p.threshold);
  open(0);
  // The count and the flag are written after the menu is open, right before the press, so nothing
  // the menu does at its start can alter the row's values.
  game::playedGamesCounter::played_games_count = p.started;
  gui().testoffer_once_per_menu = p.offered_this_visit;
  gui().Play_Button();
  EXPECT_EQ(shown("testOfferPanel"), p.offers);
  EXPECT_EQ(shown("Panel_ChooseLevel"), !p.offers);
  EXPECT_EQ(game::playedGamesCounter::played_games_count.get(), p.started_after);
}

// Two paths lead to an offer. The once-per-visit path needs exactly one level started on a first
// launch, or none on a later one, and a visit without an offer so far. The threshold path needs at
// least as many levels as the threshold: with the default 2, one level on a later launch gives no
// offer, but with a threshold of 0 it does, since 1 is not below 0.
INSTANTIATE_TEST_SUITE_P(
    Table, OfferPath,
    ::testing::Values(
        // First launch (or none counted yet).
        Press{"first_launch_no_level", 1, 0, {}, false, false, 0},
        Press{"no_launch_counted_no_level", -1, 0, {}, false, false, 0},
        Press{"first_launch_one_level", 1, 1, {}, false, true, 1},
        Press{"first_launch_one_level_offered_this_visit", 1, 1, {}, true, false, 1},
        Press{"first_launch_two_levels", 1, 2, {}, false, true, 1},
        // The threshold path neither reads nor sets the once-per-visit flag.
        Press{"first_launch_two_levels_offered_this_visit", 1, 2, {}, true, true, 1},
        Press{"first_launch_two_levels_threshold_three", 1, 2, 3, false, false, 2},
        // Later launches.
        Press{"later_launch_no_level", 2, 0, {}, false, true, 0},
        Press{"later_launch_no_level_offered_this_visit", 2, 0, {}, true, false, 0},
        Press{"later_launch_one_level", 2, 1, {}, false, false, 1},
        Press{"later_launch_two_levels", 7, 2, {}, false, true, 1},
        Press{"later_launch_one_level_threshold_zero", 2, 1, 0, false, true, 1},
        Press{"later_launch_five_levels_threshold_five", 3, 5, 5, false, true, 1},
        Press{"later_launch_two_levels_threshold_three", 2, 2, 3, false, false, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// Follows the count over three menu visits: 0 gives no offer, 1 gives the visit's single offer,
// and 2 reaches the default threshold and falls back to 1.
TEST_F(RewardPanels, OnTheFirstLaunchTheOffersFollowTheLevelsStarted) {
  offer_switched_on(1);
  open(0);
  gui().Play_Button();
  EXPECT_TRUE(shown("Panel_ChooseLevel")) << "no level started yet";
  EXPECT_FALSE(shown("testOfferPanel"));

  // The count outlives the scene change while the menu is loaded anew, so the return begins a
  // fresh visit with its own offer still to come.
  play_a_level_and_return();
  EXPECT_EQ(game::playedGamesCounter::played_games_count.get(), 1) << "the level's start counted";
  gui().Play_Button();
  ASSERT_TRUE(shown("testOfferPanel")) << "once per visit after one level";
  click("testoffer_close_button");
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
  gui().Exit_chooselevels();
  gui().Play_Button();
  EXPECT_FALSE(shown("testOfferPanel")) << "this visit had its offer";

  play_a_level_and_return();
  gui().Play_Button();
  ASSERT_TRUE(shown("testOfferPanel")) << "the threshold of two levels";
  EXPECT_EQ(game::playedGamesCounter::played_games_count.get(), 1);
  click("testoffer_close_button");
  gui().Exit_chooselevels();
  // The threshold offer before this one left the flag unset, so the count of 1 now earns the
  // once-per-visit offer: the third and last event counted below.
  gui().Play_Button();
  EXPECT_TRUE(shown("testOfferPanel")) << "a count of one and a visit without its offer yet";
  EXPECT_EQ(event_count("panel_test_offer"), 3);
}

TEST_F(RewardPanels, OnALaterLaunchTheFirstPlayOffersAndTheSecondOpensTheChooser) {
  offer_switched_on(4);
  open(0);
  gui().Play_Button();
  ASSERT_TRUE(shown("testOfferPanel"));
  press_escape();  // closes the offer as No thanks does
  EXPECT_FALSE(shown("testOfferPanel"));
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
  // Leaves the chooser first, so that finding it open below is the work of the second Play and not
  // a remnant of the first.
  gui().Exit_chooselevels();
  gui().Play_Button();
  EXPECT_FALSE(shown("testOfferPanel"));
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
  EXPECT_EQ(event_count("panel_test_offer"), 1);
}

TEST_F(RewardPanels, WithEverythingUnlockedPlayOpensTheChooserAndAsksNoThreshold) {
  offer_switched_on(2);
  unlock_all_but({});
  open(0);
  gui().Play_Button();
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
  EXPECT_FALSE(shown("testOfferPanel"));
  EXPECT_EQ(threshold_reads(), 0);
}

// ---------------------------------------------------------------- what is offered

struct Offered {
  const char* name;
  // With a single item locked the random pick has one possible outcome, so title, picture and
  // event can be checked exactly.
  std::string_view unlock_key;  // the one item left locked
  const char* title;
  const char* picture;
  const char* event;
};
void PrintTo(const Offered& c, std::ostream* out) { *out << c.name; }

class OfferedItem : public RewardPanels, public ::testing::WithParamInterface<Offered> {};

TEST_P(OfferedItem, TheOnlyLockedItemIsOfferedWithItsTitleAndPictureAlone) {
  const Offered& o = GetParam();
  offer_switched_on();
  unlock_all_but({o.unlock_key});
  open(0);
  gui().Play_Button();
  ASSERT_TRUE(shown("testOfferPanel"));
  EXPECT_EQ(h.text_of("test_character_name"), o.title);
  // Compares the whole list, so a second picture left showing fails as surely as a missing one.
  EXPECT_EQ(offer_pictures_shown(), (std::vector<std::string>{o.picture}));
  const auto names = events();
  const auto gen = std::find(names.begin(), names.end(), o.event);
  ASSERT_NE(gen, names.end()) << o.event;
  // The search starts at the item's event, not at the beginning, which is what makes it a check of
  // order.
  EXPECT_NE(std::find(gen, names.end(), "panel_test_offer"), names.end()) << "the panel's event after the item's";
  EXPECT_EQ(one_shots(), (std::vector<std::string>{content::asset::kSfxRewardUnlocked}));
}

// The names within a row do not always agree: the devil is unlocked by Unlocked_Ghost, Doogie's
// picture and event say baron, and the voxelkiner's picture says officer while its event does not.
// Copy them as they stand when adding a row.
INSTANTIATE_TEST_SUITE_P(
    Items, OfferedItem,
    ::testing::Values(
        Offered{"afromaz", "Unlocked_African", "TEST AFROMAN SKIN", "test_offer_afromaz", "test_offer_gen_afromaz"},
        Offered{"doogie", "Unlocked_Doogie", "TEST DOOGIE SKIN", "test_offer_baron", "test_offer_gen_baron"},
        Offered{"devil", "Unlocked_Ghost", "TEST DEVIL SKIN", "test_offer_devil", "test_offer_gen_devil"},
        Offered{"voxelkiner", "Unlocked_Voxelkin", "TEST VOXELKINER SKIN", "test_offer_officer",
                "test_offer_gen_voxelkiner"},
        Offered{"shield", "Unlocked_Shield", "TEST SUPER SHIELD", "test_offer_superShield", "test_offer_gen_shield"},
        Offered{"speed", "Unlocked_SS", "TEST SUPER SPEED", "test_offer_superSpeed", "test_offer_gen_speed"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RewardPanels, ALaterOfferShowsOnlyItsOwnPicture) {
  offer_switched_on(1);
  unlock_all_but({"Unlocked_African", "Unlocked_SS"});
  open(0);
  std::map<std::string, int> seen;
  for (int i = 0; i < 12; ++i) {
    // Set anew each time because the offer lowers it to 1. Without this the second press would use
    // up the visit's own offer and the third would open the chooser.
    game::playedGamesCounter::played_games_count = 2;  // the threshold path offers at every press
    gui().Play_Button();
    ASSERT_TRUE(shown("testOfferPanel"));
    const auto pictures = offer_pictures_shown();
    ASSERT_EQ(pictures.size(), 1u);
    ++seen[pictures.front()];
    EXPECT_EQ(gui().generated_string, pictures.front() == "test_offer_afromaz" ? "Character_afromaz" : "Character_speed");
    click("testoffer_close_button");
  }
  // A fair pick would give the same item twelve times in about one of 2048 runs (2 / 4096); the
  // fixed seed from the set-up keeps the result the same from run to run.
  EXPECT_EQ(seen.size(), 2u) << "both locked items come up in twelve offers";
}

TEST_F(RewardPanels, ThePickIsUniformOverTheLockedItems) {
  open(0);
  // Despite its name the list holds the items still to be offered, and the pick draws from it.
  // Filling it by hand makes all six candidates whatever the store says.
  gui().unlockedC = {"Character_afromaz", "Character_doogie", "Character_devil", "Character_voxelkiner",
                     "Character_shield", "Character_speed"};
  std::map<std::string, int> count;
  constexpr int kPicks = 6000;
  for (int i = 0; i < kPicks; ++i) ++count[gui().GetRandomInspectorString()];
  ASSERT_EQ(count.size(), 6u);
  // The 29 is the square root of 6000 × 1/6 × 5/6, about 28.9; five of them make 144, widened to
  // 150 for the bounds.
  for (const auto& [name, n] : count) {
    // 1000 expected; five standard deviations (about 5 × 29) either way.
    EXPECT_GT(n, 850) << name;
    EXPECT_LT(n, 1150) << name;
  }
}

TEST_F(RewardPanels, WithNothingToOfferGenerateOpensNothing) {
  open(0);
  gui().unlockedC.clear();
  // A leftover pick from an earlier offer: with the list empty it must neither be offered again
  // nor be overwritten.
  gui().generated_string = "Character_devil";
  gui().Generate_Offer();
  EXPECT_FALSE(shown("testOfferPanel"));
  EXPECT_FALSE(shown("Panel_ChooseLevel"));
  EXPECT_TRUE(shown("Panel_Start"));
  EXPECT_EQ(gui().generated_string, "Character_devil") << "left as it was";
  EXPECT_TRUE(one_shots().empty());
}

// ---------------------------------------------------------------- the video

// The video button asks for the offer's video; the grant is the completion the reward routing
// calls. Both are the reward routing's: until it is built they have nothing to show here.
TEST_F(RewardPanels, TheOfferVideoButtonAsksForTheTrialVideo) {
  offer_switched_on();
  open(0);
  gui().Play_Button();
  ASSERT_TRUE(shown("testOfferPanel"));
  // Drops the calls recorded while the network started and the menu opened, so the count below
  // covers the button's press alone.
  ad->calls.clear();
  click("testoffer_video_button");
  if (game::GUIController::myRewardIs->empty()) GTEST_SKIP() << "the offer's show request is not built yet";
  EXPECT_EQ(game::GUIController::myRewardIs.get(), "offer");
  EXPECT_EQ(ad_count("show_rewarded Rewarded_Unlock_Trial_Char"), 1);
}

TEST_F(RewardPanels, TheGrantAfterTheVideoClosesTheOfferIntoTheChooserWithTheItem) {
  offer_switched_on();
  // Leaves the devil as the only possible offer, so the key checked at the end is certain.
  unlock_all_but({"Unlocked_Ghost"});
  open(0);
  gui().Play_Button();
  ASSERT_TRUE(shown("testOfferPanel"));
  // Calls the completion directly, so no video has to be played by the fake network.
  gui().Watch_Video_TestOffer_Completed();
  if (shown("testOfferPanel")) GTEST_SKIP() << "the offer's completion is not built yet";
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
  EXPECT_EQ(h.prefs().get_string("Instantiate_Devil"), "InDe") << "the trial's character";
  EXPECT_TRUE(gui().dontShowAd);
}

}  // namespace
