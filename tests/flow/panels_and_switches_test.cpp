// The scene controller's switches: the menu panels, the control mode, the sound, the map view,
// Play, and the button hub that forwards the level's buttons.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "flow/script_hub.hpp"
#include "flow_scene.hpp"
#include "services/gdpr_boot.hpp"

namespace {

using Strings = std::vector<std::string>;
using Op = void (game::GUIController::*)();

// Each test here starts in scene 0, with the ad calls recorded while that scene opened already
// dropped, so a later check of the calls sees just what the test caused.
class MenuPanels : public test::FlowScene {
protected:
  void SetUp() override {
    FlowScene::SetUp();
    open(0);
    ad->calls.clear();
  }
};

// Columns: Panel_Start, Panel_ChooseLevel, Panel_Characters, Camera_ChooseLevel, Camera_Menu,
// Button_Back_chooselevels, Button_Back_characters, HedraObj, Panel_Controls. '1' on, '0' off,
// '-' left as it was.
constexpr std::array<const char*, 9> kPanelColumns{
    "Panel_Start", "Panel_ChooseLevel", "Panel_Characters", "Camera_ChooseLevel", "Camera_Menu",
    "Button_Back_chooselevels", "Button_Back_characters", "HedraObj", "Panel_Controls"};

// A row is read column by column against kPanelColumns. For Open_Controls, "-0---0-01" means that
// Panel_ChooseLevel, Button_Back_chooselevels and HedraObj go off, Panel_Controls goes on and the
// other five keep their state. A new column needs one more character in each row.
TEST_F(MenuPanels, EachNavigationSwitchesItsObjectsAndLeavesTheOthers) {
  struct Case {
    const char* name;
    Op op;
    const char* effect;
  };
  const Case cases[] = {
      {"Open_ChooseLevel1", &game::GUIController::Open_ChooseLevel1, "01-101-1-"},
      {"Exit_chooselevels", &game::GUIController::Exit_chooselevels, "10-010-0-"},
      {"Open_Characters", &game::GUIController::Open_Characters, "00110-11-"},
      {"Exit_Characters", &game::GUIController::Exit_Characters, "10001-00-"},
      {"Open_Controls", &game::GUIController::Open_Controls, "-0---0-01"},
      {"Exit_Controls", &game::GUIController::Exit_Controls, "--------0"},
  };
  for (const Case& c : cases) {
    // Both starting states are needed: from all on alone, an object switched on could not be told
    // from one left alone, and from all off the same holds for switching off.
    for (const bool before : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << " with everything " << (before ? "on" : "off"));
      // The second pass looks up objects that the first pass switched off, so the lookup has to
      // find inactive objects too. The result is dereferenced unchecked, so each column must name
      // an object of the scene.
      for (const char* name : kPanelColumns) h.object(name)->set_active(before);
      (gui().*c.op)();
      const std::string effect = c.effect;
      // The loop below indexes the row by column number, so a row of the wrong length has to end
      // the test before it reads past the end or compares shifted columns.
      ASSERT_EQ(effect.size(), kPanelColumns.size());
      for (std::size_t i = 0; i < kPanelColumns.size(); ++i) {
        // For '-' the expected state is the one set before the call, so the same row demands off
        // in the first pass and on in the second.
        const bool expected = effect[i] == '-' ? before : effect[i] == '1';
        EXPECT_EQ(active(kPanelColumns[i]), expected) << kPanelColumns[i];
      }
    }
  }
}

// Choosing a mode has to leave exactly one mode key, drop the remote default's key and write the
// mark "no_rconf". Both keys that must vanish are planted first, since their absence would
// otherwise prove nothing.
TEST_F(MenuPanels, ControlChoicesStoreOneModeAndTheMarkOfAChoice) {
  struct Case {
    const char* name;
    Op op;
    const char* stored;
    const char* code;
    const char* other;
    const char* event;
  };
  const Case cases[] = {
      {"joystick", &game::GUIController::Controls_Joystick, "Controls_Joystick", "cojo", "Controls_Swipe", "game_joystick"},
      {"swipe", &game::GUIController::Controls_Swipe, "Controls_Swipe", "cosw", "Controls_Joystick", "game_swipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the swipe pass this overwrites the "cojo" that the joystick pass stored, so both passes
    // start with the opposite mode present.
    h.prefs().set_string(c.other, "xx");
    h.prefs().set_string("RCONF_SET_JOYSTICK_DEFAULT", "true");
    (gui().*c.op)();
    EXPECT_EQ(h.prefs().get_string(c.stored), c.code);
    EXPECT_FALSE(h.prefs().has_key(c.other));
    EXPECT_EQ(h.prefs().get_string("Controls_ignoreRconf"), "no_rconf");
    EXPECT_FALSE(h.prefs().has_key("RCONF_SET_JOYSTICK_DEFAULT"));
    // Just the newest event is compared, so entries logged earlier, by the menu or by the pass
    // before, do not matter.
    EXPECT_EQ(events().back(), c.event);
  }
}

// The marker colour is put on both images before each call. With no mode stored both must still
// carry it afterwards, which shows that the method writes no tint at all in that case, not even
// the one for the mode not chosen.
TEST_F(MenuPanels, TheChoicesAreTintedAfterTheStoredMode) {
  const hm::Color chosen = game::GUIController::kChosenTint;
  const hm::Color other = game::GUIController::kOtherTint;
  const hm::Color untouched{0.1f, 0.2f, 0.3f, 1};
  struct Case {
    const char* key;
    hm::Color joystick;
    hm::Color swipe;
  };
  for (const Case& c : {Case{"Controls_Joystick", chosen, other}, Case{"Controls_Swipe", other, chosen},
                        Case{nullptr, untouched, untouched}}) {
    SCOPED_TRACE(c.key ? c.key : "no mode");
    h.prefs().delete_key("Controls_Joystick");
    h.prefs().delete_key("Controls_Swipe");
    // The value is "x" and not a code such as "cojo": the presence of the key decides the mode,
    // whatever it holds.
    if (c.key) h.prefs().set_string(c.key, "x");
    gui().ControlsJoystick->color = untouched;
    gui().ControlsSwipe->color = untouched;
    gui().Chceck_Controls_Setup();
    EXPECT_EQ(gui().ControlsJoystick->color, c.joystick);
    EXPECT_EQ(gui().ControlsSwipe->color, c.swipe);
  }
}

// One method works both ways: the first call mutes and the second undoes it. Volume, stored key
// and the pair of buttons must change together; Button_Mute is the one shown while the sound is
// off.
TEST_F(MenuPanels, TheSoundButtonMutesAndUnmutesAndRemembersIt) {
  auto& audio = hm::audio(h.world());
  gui().Mute_Sound();
  EXPECT_EQ(audio.master_volume(), 0.0f);
  EXPECT_EQ(h.prefs().get_string("Mute"), "Muting");
  EXPECT_TRUE(active("Button_Mute"));
  EXPECT_FALSE(active("Button_UnMute"));

  gui().Mute_Sound();
  EXPECT_EQ(audio.master_volume(), 1.0f);
  // Unmuting deletes the key instead of storing another value, so a stored "Mute" stands for
  // silence.
  EXPECT_FALSE(h.prefs().has_key("Mute"));
  EXPECT_FALSE(active("Button_Mute"));
  EXPECT_TRUE(active("Button_UnMute"));
}

// The consent status report at Play waits for analytics (tests/services/consent_flow_test.cpp).
TEST_F(MenuPanels, PlayLeadsToTheChooserAndReportsNothingBeforeAnalytics) {
  gui().Play_Button();
  EXPECT_TRUE(active("Panel_ChooseLevel"));
  EXPECT_FALSE(h.prefs().has_key("CheckRegionOnce"));
  EXPECT_EQ(event_count("cmp_status_Unknown"), 0);
}

TEST_F(MenuPanels, GemSoundAndPointsRefresh) {
  gui().Sound_Gem();
  const auto& played = hm::audio(h.world()).events();
  // The size check has to stop the test on failure, because the first entry is read right after
  // it.
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].kind, hm::AudioEvent::Kind::OneShot);
  EXPECT_EQ(played[0].clip, "gems");

  // A negative total is shown with its sign; the display does not clamp it to zero.
  h.prefs().set_int("SaveTotalScore", -7);
  gui().RecalculatePoints();
  EXPECT_EQ(h.text_of("hedra_points"), "-7");
  gui().hedra_points = nullptr;
  gui().RecalculatePoints();  // unassigned: skipped
}

// Without an ad network, Play still reaches the level chooser and no interstitial is ever ready.
TEST(WithoutAdNetwork, PlayOpensTheChooserAndNoInterstitialIsReady) {
  // No fixture prepares this test, so it resets the process-wide state itself. The controller is
  // reached through a static, and statics outlive a single harness.
  hm::reset_process_state();
  hm::Harness h;
  h.load(0, "menu", [](hm::World& w) {
    // Of the controller's fields the test assigns just the chooser panel, so Play_Button and
    // Check_Test_Offer must also get by without the objects a full menu would give them.
    auto& c = w.create("GUIController").add<game::GUIController>();
    c.Panel_ChooseLevel = &w.create("Panel_ChooseLevel");
    c.Panel_ChooseLevel->set_active(false);
  });
  h.step();
  game::GUIController::Instance->get()->Play_Button();
  EXPECT_TRUE(h.object("Panel_ChooseLevel")->active_self());
  // Switched off again so that the next call has to open it itself.
  h.object("Panel_ChooseLevel")->set_active(false);
  game::GUIController::Instance->get()->Check_Test_Offer();  // no offer is due: the chooser
  EXPECT_TRUE(h.object("Panel_ChooseLevel")->active_self());
  EXPECT_FALSE(hm::ad_network(h.world()).interstitial_ready());
  EXPECT_FALSE(game::GDPRboot::firstLoadInter.get());
}

class SceneSound : public test::FlowScene {};

TEST_F(SceneSound, WithMuteStoredEverySceneStartsSilentAndTheMenuShowsIt) {
  h.prefs().set_string("Mute", "Muting");
  // The menu comes first and last, so it is also checked when entered after levels.
  for (const int index : {0, 1, 5, 8, 0}) {
    SCOPED_TRACE(testing::Message() << "scene " << index);
    // Without this, the silence left by the scene before would satisfy the check even if the new
    // scene never looked at the stored key.
    hm::audio(h.world()).set_master_volume(1);  // as a fresh start of the app would have it
    open(index);
    EXPECT_EQ(hm::audio(h.world()).master_volume(), 0.0f);
    if (index == 0) {
      EXPECT_TRUE(active("Button_Mute"));
      EXPECT_FALSE(active("Button_UnMute"));
    }
  }
  h.prefs().delete_key("Mute");
  // The volume is raised by hand, so this half shows that a menu start without the key leaves the
  // sound on, not that it turns it back on.
  hm::audio(h.world()).set_master_volume(1);
  open(0);
  EXPECT_EQ(hm::audio(h.world()).master_volume(), 1.0f);
  EXPECT_FALSE(active("Button_Mute"));
}

class ControlsSetup : public test::FlowScene {};

// Each mode has its own set: the joystick objects go with _UltimateController and _SmoothFollowM3,
// the swipe jump button with _SwipeManager and _SmoothFollowWithCameraBumper. Exactly one set may
// be on, and swipe is the fallback.
TEST_F(ControlsSetup, ALevelTurnsOnTheStoredModeAndSwipeWithoutAny) {
  struct Case {
    const char* key;
    bool joystick;
  };
  for (const Case c : {Case{"Controls_Joystick", true}, Case{"Controls_Swipe", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.key ? c.key : "no mode stored");
    h.prefs().delete_key("Controls_Joystick");
    h.prefs().delete_key("Controls_Swipe");
    if (c.key) h.prefs().set_string(c.key, "x");
    // The keys must be in place before the level opens, as its start reads them; each case
    // therefore opens the level anew.
    open(2);
    const bool j = c.joystick;
    EXPECT_EQ(active("Joystick_Obj"), j);
    EXPECT_EQ(active("Joystick_180button"), j);
    EXPECT_EQ(active("Jump_Joy"), j);
    EXPECT_EQ(active("Jump_Swipe"), !j);
    EXPECT_EQ(gui()._UltimateController->enabled(), j);
    EXPECT_EQ(gui()._SwipeManager->enabled(), !j);
    EXPECT_EQ(gui()._SmoothFollowM3->enabled(), j);
    EXPECT_EQ(gui()._SmoothFollowWithCameraBumper->enabled(), !j);
    EXPECT_TRUE(swipe->enabled()) << "the swipe controller is not switched here";
  }
}

class MapView : public test::FlowScene {};

TEST_F(MapView, OpeningAndClosingSwitchTheCamerasButtonsAndTheJoystickRunner) {
  h.prefs().set_string("Controls_Joystick", "cojo");
  open(1);
  // The call lists below are compared whole, so calls made while the level opened have to go
  // first.
  ad->calls.clear();
  gui().Map_Enable();
  EXPECT_FALSE(active("CameraPlayer"));
  EXPECT_TRUE(active("CameraMap"));
  EXPECT_FALSE(active("ButtonMap"));
  EXPECT_TRUE(active("ButtonMap_Off"));
  EXPECT_FALSE(active("OnScreen_GUI"));
  EXPECT_TRUE(joystick->stopMovingPopup);
  EXPECT_EQ(ad->calls, (Strings{"hide_banner"}));
  EXPECT_EQ(events(), (Strings{"game_openMap"}));

  ad->calls.clear();
  gui().Map_Disable();
  EXPECT_TRUE(active("CameraPlayer"));
  EXPECT_FALSE(active("CameraMap"));
  EXPECT_TRUE(active("ButtonMap"));
  EXPECT_FALSE(active("ButtonMap_Off"));
  EXPECT_TRUE(active("OnScreen_GUI"));
  EXPECT_FALSE(active("hedra_ingame_effects"));
  EXPECT_FALSE(joystick->stopMovingPopup);
  EXPECT_EQ(ad->calls, (Strings{"show_banner"})) << "one map exit is not yet one for an interstitial";
}

// The flag is tested from both sides: it starts false and must stay so when the map opens, then is
// set to true by hand and must survive the closing, which clears it in joystick mode.
TEST_F(MapView, InSwipeModeTheJoystickRunnerIsNeitherStoppedNorStarted) {
  h.prefs().set_string("Controls_Swipe", "cosw");
  open(1);
  gui().Map_Enable();
  EXPECT_FALSE(joystick->stopMovingPopup);
  joystick->stopMovingPopup = true;  // so a start would show
  gui().Map_Disable();
  EXPECT_TRUE(joystick->stopMovingPopup);
}

class ButtonHub : public test::FlowScene {};

TEST_F(ButtonHub, EachOperationForwardsToTheCurrentController) {
  h.prefs().set_string("Controls_Joystick", "cojo");
  struct Case {
    const char* name;
    void (game::ScriptHub::*op)();
    std::function<bool()> reached;
  };
  // Declared before the table because a row captures it by reference: the loop sets it just before
  // each operation and the row's check reads it afterwards.
  long no_video_before = 0;  // the no-video popups of the cases before
  auto asked_for = [](const char* kind) {
    return [kind] { return game::GUIController::myRewardIs.get() == kind; };
  };
  // Each check looks for an effect of the controller's own method. The rows that change scene
  // finish the load inside the check before reading the index; from scene 3 the next level is
  // scene 4.
  const Case cases[] = {
      {"Hub_Rewarded_Show_Rembads_Video", &game::ScriptHub::Hub_Rewarded_Show_Rembads_Video, asked_for("rembads")},
      {"Hub_Panel_Dismiss_Banner_Ads", &game::ScriptHub::Hub_Panel_Dismiss_Banner_Ads,
       [this] { return game::GUIController::dismissed_popup_rembads.get() && ad_count("show_banner") == 1; }},
      {"Hub_HelpPath_GetMore", &game::ScriptHub::Hub_HelpPath_GetMore,
       [this, &no_video_before] { return game::GUIController::myRewardIs.get() == "helppath" && event_count("panel_noInternet") > no_video_before; }},
      {"Hub_HelpPath_ExitPanel", &game::ScriptHub::Hub_HelpPath_ExitPanel,
       [this] { return ad_count("show_banner") == 1; }},
      {"Hub_HelpPath_Button", &game::ScriptHub::Hub_HelpPath_Button,
       [this] { return event_count("helppath_displayed") == 1; }},
      {"Hub_GUI_pause", &game::ScriptHub::Hub_GUI_pause, [this] { return active("Panel_Pause"); }},
      {"Hub_Pause_Resume", &game::ScriptHub::Hub_Pause_Resume, [this] { return !active("Panel_Pause"); }},
      {"Hub_GUI_MapEnable", &game::ScriptHub::Hub_GUI_MapEnable, [this] { return active("CameraMap"); }},
      {"Hub_GUI_MapDisable", &game::ScriptHub::Hub_GUI_MapDisable, [this] { return !active("CameraMap"); }},
      {"Hub_End_PlayNextLevel", &game::ScriptHub::Hub_End_PlayNextLevel,
       [this] { return finish_load() && h.world().active_scene_index() == 4; }},
      {"Hub_End_ExitToMainMenu", &game::ScriptHub::Hub_End_ExitToMainMenu,
       [this] { return finish_load() && h.world().active_scene_index() == 0; }},
      {"Hub_Pause_MainMenu", &game::ScriptHub::Hub_Pause_MainMenu,
       [this] { return finish_load() && h.world().active_scene_index() == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some rows end in scene 4 or 0, so each case goes back to scene 3.
    open(3);
    ad->calls.clear();
    // These two are static and are not tied to the scene, so a value left by an earlier row could
    // make a later check pass.
    game::GUIController::myRewardIs = std::string();
    game::GUIController::dismissed_popup_rembads = false;
    no_video_before = event_count("panel_noInternet");
    auto& hub = h.world().create("Hub").add<game::ScriptHub>();
    // Resume is checked by the pause panel being off, which would hold without any call if the
    // panel had not been opened first.
    if (std::string_view(c.name) == "Hub_Pause_Resume" || std::string_view(c.name) == "Hub_Pause_MainMenu") {
      gui().Pause_Button();
    }
    // Likewise, the map camera has to be on before its going off can show that the call arrived.
    if (std::string_view(c.name) == "Hub_GUI_MapDisable") gui().Map_Enable();
    (hub.*c.op)();
    EXPECT_TRUE(c.reached());
  }
}

// The scene holds a hub and no controller. The list has the same twelve operations as the table
// above; an operation added to the hub belongs in both.
TEST(ButtonHubAlone, WithoutAControllerEveryOperationDoesNothing) {
  hm::reset_process_state();
  hm::Harness h;
  game::ScriptHub* hub = nullptr;
  h.load(1, "level0", [&](hm::World& w) { hub = &w.create("Hub").add<game::ScriptHub>(); });
  h.step();
  for (auto op : {&game::ScriptHub::Hub_Rewarded_Show_Rembads_Video, &game::ScriptHub::Hub_Panel_Dismiss_Banner_Ads,
                  &game::ScriptHub::Hub_HelpPath_GetMore, &game::ScriptHub::Hub_HelpPath_ExitPanel,
                  &game::ScriptHub::Hub_HelpPath_Button, &game::ScriptHub::Hub_End_PlayNextLevel,
                  &game::ScriptHub::Hub_End_ExitToMainMenu, &game::ScriptHub::Hub_Pause_Resume,
                  &game::ScriptHub::Hub_Pause_MainMenu, &game::ScriptHub::Hub_GUI_MapEnable,
                  &game::ScriptHub::Hub_GUI_MapDisable, &game::ScriptHub::Hub_GUI_pause}) {
    (hub->*op)();
  }
  // The frames give a delayed effect, such as a scene load, time to show. A time scale still at 1
  // means that the pause did not stop the clock.
  h.step(40);
  EXPECT_EQ(h.world().time().time_scale, 1.0f);
  EXPECT_FALSE(h.world().loading());
  EXPECT_TRUE(hm::analytics(h.world()).events().empty());
}

}  // namespace
