// The scene controller's start of a scene and its level loads: from the menu (with the control
// choice first when no mode is stored), from a level to the next, to the same and to the menu.
#include <gtest/gtest.h>

#include "flow_scene.hpp"
#include "platform/core/log.hpp"
#include "progress/score_counter.hpp"
#include "services/gdpr_boot.hpp"

namespace {

using Strings = std::vector<std::string>;

// Opens the menu or a level, calls the controller's button methods and follows each load to the
// scene that becomes active. A press that may load sets off a wait in game time, then the loading
// screen and the load itself; finish_load runs the frames until that is done. While one load is
// under way the controller ignores further presses. The wait uses the scaled clock, so pausing and
// loading affect each other. Event and ad call lists show the order of the steps and that none ran
// twice.
class SceneStart : public test::FlowScene {};

TEST_F(SceneStart, TheMenuShowsThePointsAndAsksForItsPanelsWithoutBanner) {
  h.prefs().set_int("SaveTotalScore", 1234);
  // Clock, frame rate and score are put off their normal values first, so the checks below pass
  // only if the start of the scene sets them: 0 becomes 1, 30 becomes 60 and 55 becomes 0.
  h.world().set_time_scale(0);
  h.world().set_target_frame_rate(30);
  game::scoreCounter::score = 55;
  open(0);

  EXPECT_EQ(h.world().time().time_scale, 1.0f);
  EXPECT_EQ(h.world().time().target_frame_rate, 60);
  EXPECT_EQ(gui().currentLevelID, 0);
  // The running score is cleared while the points label shows the saved total, 1234. The two are
  // separate values.
  EXPECT_EQ(game::scoreCounter::score.get(), 0);
  EXPECT_EQ(h.text_of("hedra_points"), "1234");
  EXPECT_TRUE(ad->calls.empty()) << "no banner in the menu";
  EXPECT_EQ(h.prefs().get_int("ShowHelpCap"), 2) << "the help-path credits are topped up";
}

TEST_F(SceneStart, ALevelShowsTheBannerReadsTheMapCountAndStopsTheFireworks) {
  level_help_button = true;
  game::scoreCounter::score = 55;
  open(6);

  EXPECT_EQ(gui().currentLevelID, 6);
  EXPECT_EQ(game::scoreCounter::score.get(), 0);
  EXPECT_EQ(ad->calls, (Strings{"show_banner"}));
  EXPECT_TRUE(active("HelpPathButton"));
  // The same credits that the menu test finds in ShowHelpCap, here seen through the label of the
  // level's button.
  EXPECT_EQ(h.text_of("HelpPathLeft_text"), "x 2") << "the button shows the credits topped up at creation";
}

TEST_F(SceneStart, AskForAnInterstitialOnlyOnceTheGateDidAndNoneIsReady) {
  struct Case {
    bool ready;
    bool first_load;
    long loads;
  };
  // The four combinations of the two conditions. One alone asks for a load: the gate's first load
  // was done and no interstitial is ready.
  for (const Case c : {Case{false, false, 0}, Case{true, false, 0}, Case{true, true, 0}, Case{false, true, 1}}) {
    SCOPED_TRACE(testing::Message() << "ready " << c.ready << ", first load done " << c.first_load);
    ad->interstitial_is_ready = c.ready;
    // This flag is static and outlives the scene, so each case sets it outright and does not rely
    // on what the previous one left.
    game::GDPRboot::firstLoadInter = c.first_load;
    ad->calls.clear();
    // Opening the level again runs the controller's start again, which is where the request is
    // made.
    open(1);
    EXPECT_EQ(ad_count("load_interstitial"), c.loads);
  }
}

// Starts each test in an open menu with the ad calls of its start forgotten, so the exact lists
// below hold only what the taps cause.
class MenuLoading : public test::FlowScene {
protected:
  void SetUp() override {
    FlowScene::SetUp();
    open(0);
    ad->calls.clear();
  }
};

TEST_F(MenuLoading, ALevelTapWaitsHalfASecondOfGameTimeThenLoadsBehindTheLoadingScreen) {
  // A stored mode lets the tap go straight to loading; without one it would open the control
  // choice.
  h.prefs().set_string("Controls_Joystick", "cojo");
  gui().Level4_button();
  // The interstitial is asked for in the tap itself, before the wait begins.
  EXPECT_EQ(ad->calls, (Strings{"show_interstitial "}));
  h.step(24);  // 0.48 s
  EXPECT_FALSE(h.world().loading());
  EXPECT_FALSE(active("LoadingScreen"));
  // A step is 0.02 s, so 24 steps make 0.48 s and this one reaches 0.50 s. Loading and the loading
  // screen both start here and not a frame earlier.
  h.step();
  EXPECT_TRUE(h.world().loading());
  EXPECT_TRUE(active("LoadingScreen"));
  EXPECT_EQ(events(), (Strings{"game_loadlevel_4"}));
  ASSERT_TRUE(finish_load());
  EXPECT_EQ(h.world().active_scene_index(), 4);
}

TEST_F(MenuLoading, WithoutAControlModeALevelTapOpensTheChoiceAndLoadsNothing) {
  // The level panel is opened first so that its closing, and that of its back button, can be seen.
  gui().Open_ChooseLevel1();
  gui().Level3_button();
  EXPECT_TRUE(active("Panel_Controls"));
  EXPECT_FALSE(active("Panel_ChooseLevel"));
  EXPECT_FALSE(active("Button_Back_chooselevels"));
  EXPECT_FALSE(active("HedraObj"));
  // The load guard stays unset while the level's flag is kept. That lets Choose_Level load level 3
  // later without a second tap on the level.
  EXPECT_FALSE(gui().loadOnce);
  EXPECT_TRUE(gui().level3);
  EXPECT_EQ(events(), (Strings{"panel_controlsChoose"}));
  // 60 steps are 1.2 s, well past the half second after which a started load would show.
  h.step(60);
  EXPECT_FALSE(h.world().loading());
  EXPECT_EQ(h.world().active_scene_index(), 0);
  EXPECT_EQ(ad_count("show_interstitial "), 0);
}

TEST_F(MenuLoading, TwoTapsBeforeAModeThenTheChoiceAndChooseLevelLoadTheLowerLevel) {
  // Both taps leave their flag set, since no load has begun. Choose_Level then takes the lower
  // level, 3, although 5 was tapped first.
  gui().Level5_button();
  gui().Level3_button();
  EXPECT_EQ(event_count("panel_controlsChoose"), 2);
  gui().Controls_Swipe();
  gui().Exit_Controls();
  gui().Choose_Level();
  ASSERT_TRUE(finish_load());
  EXPECT_EQ(h.world().active_scene_index(), 3);
  // The two taps without a mode asked for no interstitial; the one counted comes from
  // Choose_Level.
  EXPECT_EQ(ad_count("show_interstitial "), 1);
  EXPECT_EQ(event_count("game_loadlevel_3"), 1);
  EXPECT_EQ(event_count("game_loadlevel_5"), 0);
}

TEST_F(MenuLoading, ChooseLevelWithNoLevelTappedDoesNothing) {
  // With a mode stored, the missing level flag is the only thing left that can stop the load.
  h.prefs().set_string("Controls_Joystick", "cojo");
  gui().Choose_Level();
  h.step(60);
  EXPECT_TRUE(ad->calls.empty());
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(h.world().active_scene_index(), 0);
}

TEST_F(MenuLoading, ADoubleTapStartsOneLoadAndOneInterstitialRequest) {
  h.prefs().set_string("Controls_Swipe", "cosw");
  gui().Level2_button();
  gui().Level2_button();
  // 10 steps are 0.2 s, so the next tap falls inside the half-second wait.
  h.step(10);
  gui().Level7_button();  // a later tap within the wait is ignored too
  ASSERT_TRUE(finish_load());
  EXPECT_EQ(ad_count("show_interstitial "), 1);
  EXPECT_EQ(events(), (Strings{"game_loadlevel_2"}));
  EXPECT_EQ(h.world().active_scene_index(), 2);
}

TEST_F(MenuLoading, EveryLevelButtonSetsItsFlagAndLoadsItsLevel) {
  h.prefs().set_string("Controls_Joystick", "cojo");
  using Button = void (game::GUIController::*)();
  // Ordered by level, so entry level - 1 belongs to the level: level 4 uses index 3.
  const Button buttons[] = {&game::GUIController::Level1_button, &game::GUIController::Level2_button,
                            &game::GUIController::Level3_button, &game::GUIController::Level4_button,
                            &game::GUIController::Level5_button, &game::GUIController::Level6_button,
                            &game::GUIController::Level7_button, &game::GUIController::Level8_button};
  for (int level = 1; level <= 8; ++level) {
    SCOPED_TRACE(testing::Message() << "Level" << level << "_button");
    // A newly opened menu brings a controller with its flags cleared; otherwise the previous
    // round's flag would spoil the check for exactly one.
    open(0);
    (gui().*buttons[level - 1])();
    const bool flags[] = {gui().level1, gui().level2, gui().level3, gui().level4,
                          gui().level5, gui().level6, gui().level7, gui().level8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(flags[i], i == level - 1) << "level" << i + 1;
    ASSERT_TRUE(finish_load());
    EXPECT_EQ(h.world().active_scene_index(), level);
  }
}

class LevelLoading : public test::FlowScene {};

// After the last level there is no next one: the end panel's next button goes to the menu.
TEST_F(LevelLoading, NextLevelLoadsTheFollowingIndexAndTheMenuAfterTheLast) {
  for (int level = 1; level <= 8; ++level) {
    // Eight levels follow the menu at index 0, so level 7 leads to 8, and 8 leads to 0 instead of
    // 9.
    const int expected = level == 8 ? 0 : level + 1;
    SCOPED_TRACE(testing::Message() << "from level index " << level);
    open(level);
    // Drops the banner call made by the level's start, leaving only what the next button causes.
    ad->calls.clear();
    gui().Load_ID_NextLevel();
    EXPECT_EQ(ad->calls, (Strings{"show_interstitial "}));
    ASSERT_TRUE(finish_load());
    EXPECT_EQ(h.world().active_scene_index(), expected);
    // Events pile up over the rounds, so only the newest is compared.
    EXPECT_EQ(events().back(), "game_loadlevel_" + std::to_string(expected));
  }
  EXPECT_FALSE(hm::log::contains("no scene with build index"));
}

TEST_F(LevelLoading, SameLevelInLevelFiveReloadsItWithItsEventsInOrder) {
  open(5);
  gui().Load_ID_SameLevel();
  EXPECT_EQ(ad_count("show_interstitial "), 1);
  ASSERT_TRUE(finish_load());
  EXPECT_EQ(h.world().active_scene_index(), 5);
  // The reload logs a general event and one with the index, then the ordinary load adds its own.
  EXPECT_EQ(events(), (Strings{"game_reloadLevelInGame", "game_reloadLevelInGame_5", "game_loadlevel_5"}));
}

TEST_F(LevelLoading, MenuFromThePausePanelReachesTheMenu) {
  open(3);
  gui().Pause_Button();
  // The test means something only from a stopped clock, hence the assertion before going on.
  ASSERT_EQ(h.world().time().time_scale, 0.0f);
  h.step(30);
  // Pausing has already hidden the banner once; clearing shows that the menu button hides it again
  // by itself and asks for no interstitial.
  ad->calls.clear();
  gui().Menu_Button();
  // With the scale still at 0 the half second of game time would never pass and the menu would not
  // be reached.
  EXPECT_EQ(h.world().time().time_scale, 1.0f) << "set before the scaled wait";
  EXPECT_EQ(ad->calls, (Strings{"hide_banner"}));
  ASSERT_TRUE(finish_load(60));
  EXPECT_EQ(h.world().active_scene_index(), 0);
  EXPECT_EQ(events(), (Strings{"panel_pause", "game_exitToMenu", "game_loadlevel_0"}));
}

TEST_F(LevelLoading, ASecondButtonPressWhileTheLevelIsLeftIsIgnored) {
  open(2);
  gui().Load_ID_NextLevel();
  gui().Load_ID_NextLevel();
  // 5 steps are 0.1 s, so the presses that follow meet a load still waiting.
  h.step(5);
  gui().Menu_Button();
  gui().Load_ID_SameLevel();
  gui().Pause_Button();  // would freeze the wait
  EXPECT_EQ(h.world().time().time_scale, 1.0f);
  EXPECT_FALSE(active("Panel_Pause"));
  ASSERT_TRUE(finish_load());
  EXPECT_EQ(h.world().active_scene_index(), 3);
  EXPECT_EQ(ad_count("show_interstitial "), 1);
  // One event in all: the ignored presses left no exit, reload or pause event behind.
  EXPECT_EQ(events(), (Strings{"game_loadlevel_3"}));
}

TEST_F(LevelLoading, PauseAndResumeSwitchThePanelsTheBannerAndTheClock) {
  open(1);
  ad->calls.clear();
  gui().Pause_Button();
  EXPECT_TRUE(active("Panel_Pause"));
  EXPECT_FALSE(active("OnScreen_GUI"));
  EXPECT_EQ(h.world().time().time_scale, 0.0f);
  EXPECT_EQ(ad->calls, (Strings{"hide_banner"}));
  EXPECT_EQ(events(), (Strings{"panel_pause"}));

  ad->calls.clear();
  gui().UnPause_Button();
  EXPECT_FALSE(active("Panel_Pause"));
  EXPECT_TRUE(active("OnScreen_GUI"));
  EXPECT_EQ(h.world().time().time_scale, 1.0f);
  EXPECT_EQ(ad->calls, (Strings{"show_banner"}));
}

TEST_F(LevelLoading, ALoadWithoutLoadingScreenStillLoads) {
  open(1);
  // The loading screen is optional for the load: a null reference must skip showing it without
  // stopping the change of scene.
  gui().LoadingScreen = nullptr;
  gui().Load_ID_NextLevel();
  ASSERT_TRUE(finish_load());
  EXPECT_EQ(h.world().active_scene_index(), 2);
}

}  // namespace
