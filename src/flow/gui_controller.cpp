/*
 * Drives a scene from its first frame to the load of the next one. on_create publishes the
 * controller and tops up the help credits; on_first_frame resets the per-scene state, branches on
 * the active scene index, 0 being the menu, and then applies the control mode. After that, button
 * handlers switch objects, write preferences and start loads, which go through the LoadALevel
 * sequence while loadOnce holds off further taps. Preferences carry the control mode, the mute
 * switch and the points from scene to scene. The load's wait runs on scaled time, so a load needs
 * a time scale above zero.
 */
#include "flow/gui_controller.hpp"

#include <string>

#include "control/smooth_follow_m3.hpp"
#include "control/smooth_follow_with_camera_bumper.hpp"
#include "control/swipe_manager.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/best_run_bar.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"
#include "progress/hedra_points.hpp"
#include "progress/score_counter.hpp"
#include "services/analytics_events.hpp"
#include "services/gdpr_boot.hpp"

namespace game {
namespace {

constexpr int kMenuIndex = 0;
// Scene indices equal level numbers, 1 to 8. Another level needs this raised together with a new
// flag, a button handler and the array and loop bound in Choose_Level.
constexpr int kLastLevelIndex = 8;

// T must be a complete type here, so the control and camera headers are included above although
// gui_controller.hpp only forward-declares those classes. An unassigned reference is skipped.
template <class T>
void enable(const hm::Ref<T>& component, bool enabled) {
  if (T* c = component.get()) c->set_enabled(enabled);
}

void tint(const hm::Ref<hm::Image>& image, hm::Color color) {
  if (hm::Image* i = image.get()) i->color = color;
}

}  // namespace

// ---------------------------------------------------------------- start of the scene

void GUIController::on_create() {
  Instance = hm::Ref<GUIController>(this);
  HelpPath_TopUp_Credits();
}

void GUIController::on_first_frame() {
  world().set_time_scale(1);
  world().set_target_frame_rate(60);
  // Set before the calls below: Mute_Sound_Lvls, Controls_Setup and the menu branch all compare it
  // with kMenuIndex.
  currentLevelID = world().active_scene_index();
  scoreCounter::score = 0;
  // Loading ahead matters because ShowInterstitial gives up when none is ready; it does not load
  // one itself.
  if (!hm::ad_network(world()).interstitial_ready() && GDPRboot::firstLoadInter) hm::ad_network(world()).load_interstitial();
  if (prefs().has_key("Mute")) Mute_Sound_Lvls();
  if (currentLevelID == kMenuIndex) {
    RecalculatePoints();
    Congrats_Show_Panel();
    Restore_User_Character();
    Restore_Unlocked_Items();
    // Back from watching a best run: the chooser again, on the level watched.
    if (BestRunBar::returnToLevel != 0) Open_ChooseLevel1();
  } else {
    Show_Banner();
    // Replaces the default of 7 map exits before Map_Disable can count the first one.
    Check_RCONF_settings_Map_Exit_Ads();
  }
  Controls_Setup();
  if (HelpPathButton) Help_Path_Button_Show();
  if (currentLevelID != kMenuIndex) Stop_Hedra_Fireworks();
}

// ---------------------------------------------------------------- level loading

void GUIController::Load_ID_Level(int levelID) {
  if (loadOnce) return;
  loadOnce = true;
  if (control_mode_chosen(prefs())) {
    ShowInterstitial();
    start(LoadALevel(levelID));
    return;
  }
  // No control mode yet: the player chooses one first, and Choose_Level picks the request up
  // again from the level flag the button left set.
  Open_Controls();
  hm::set_active(Panel_ChooseLevel, false);
  // Released so that the later Choose_Level call gets past the guard at the top; left true, every
  // level button would do nothing.
  loadOnce = false;
}

void GUIController::Level1_button() {
  level1 = true;
  Load_ID_Level(1);
}

void GUIController::Level2_button() {
  level2 = true;
  Load_ID_Level(2);
}

void GUIController::Level3_button() {
  level3 = true;
  Load_ID_Level(3);
}

void GUIController::Level4_button() {
  level4 = true;
  Load_ID_Level(4);
}

void GUIController::Level5_button() {
  level5 = true;
  Load_ID_Level(5);
}

void GUIController::Level6_button() {
  level6 = true;
  Load_ID_Level(6);
}

void GUIController::Level7_button() {
  level7 = true;
  Load_ID_Level(7);
}

void GUIController::Level8_button() {
  level8 = true;
  Load_ID_Level(8);
}

void GUIController::Choose_Level() {
  // Index i stands for level i + 1: with only level3 set, the loop stops at i = 2 and loads scene
  // 3. The first set flag wins, and with none set nothing is loaded.
  const bool flags[] = {level1, level2, level3, level4, level5, level6, level7, level8};
  for (int i = 0; i < 8; ++i) {
    if (flags[i]) {
      Load_ID_Level(i + 1);
      return;
    }
  }
}

// In a level `loadOnce` guards the loads too: a second tap on a button of the end panel or the
// pause panel within the wait would ask for a second interstitial and log a second load.
void GUIController::Load_ID_NextLevel() {
  if (loadOnce) return;
  loadOnce = true;
  ShowInterstitial();
  // After the last level there is no next one: the player goes back to the menu.
  const int next = currentLevelID + 1;
  // From level 7 next is 8, which still loads; from level 8 it is 9, above kLastLevelIndex, so
  // scene 0 is loaded.
  start(LoadALevel(next > kLastLevelIndex ? kMenuIndex : next));
}

void GUIController::Load_ID_SameLevel() {
  if (loadOnce) return;
  loadOnce = true;
  ShowInterstitial();
  start(LoadALevel(currentLevelID));
  log_event(world(), "game_reloadLevelInGame");
  log_event(world(), "game_reloadLevelInGame_" + std::to_string(currentLevelID));
}

// Nothing visible happens until kLoadDelay has passed, so callers set loadOnce before starting
// this; otherwise a second tap in that half second would start a second sequence. The loading
// screen covers the asynchronous load that follows.
hm::Sequence GUIController::LoadALevel(int index) {
  co_await hm::wait(kLoadDelay);
  world().load_scene_async(index);
  hm::set_active(LoadingScreen, true);
  log_event(world(), "game_loadlevel_" + std::to_string(index));
}

void GUIController::Menu_Button() {
  // Before the wait, which counts scaled time: from the pause panel it would never end.
  world().set_time_scale(1);
  if (loadOnce) return;
  loadOnce = true;
  // Leaving for the menu asks for no interstitial, unlike the level loads; it only takes the
  // banner down.
  Hide_Banner();
  start(LoadALevel(kMenuIndex));
  log_event(world(), "game_exitToMenu");
}

// ---------------------------------------------------------------- pause and map

void GUIController::Pause_Button() {
  // A level that is being left is not paused: the pause would freeze the load's wait.
  if (loadOnce) return;
  hm::set_active(Panel_Pause, true);
  hm::set_active(OnScreen_GUI, false);
  Hide_Banner();
  world().set_time_scale(0);
  log_event(world(), "panel_pause");
}

void GUIController::UnPause_Button() {
  // Undoes Pause_Button: time has to run again before scaled waits, such as the help path's, can
  // continue.
  world().set_time_scale(1);
  hm::set_active(OnScreen_GUI, true);
  Stop_Hedra_Fireworks();
  hm::set_active(Panel_Pause, false);
  Show_Banner();
}

void GUIController::Map_Enable() {
  hm::set_active(CameraPlayer, false);
  hm::set_active(CameraMap, true);
  hm::set_active(ButtonMap, false);
  hm::set_active(ButtonMap_Off, true);
  hm::set_active(OnScreen_GUI, false);
  // The map leaves the time scale alone, unlike the pause panel, so joystick movement is stopped
  // explicitly here and released in Map_Disable. Swipe mode gets no such call.
  if (joystick_mode(prefs())) {
    if (UltimateController* joystick = UltimateController::Instance->get()) joystick->StopMoveBecausePopup();
  }
  log_event(world(), "game_openMap");
  Hide_Banner();
}

void GUIController::Map_Disable() {
  hm::set_active(CameraPlayer, true);
  hm::set_active(CameraMap, false);
  hm::set_active(ButtonMap, true);
  hm::set_active(ButtonMap_Off, false);
  hm::set_active(OnScreen_GUI, true);
  hm::set_active(hedra_ingame_effects, false);
  Stop_Hedra_Fireworks();
  if (joystick_mode(prefs())) {
    if (UltimateController* joystick = UltimateController::Instance->get()) joystick->StartMoveBecausePopup();
  }
  Show_Banner();
  // Each exit adds one to countAds_Map; with a limit of 7, exits one to six only count and the
  // seventh asks for an interstitial.
  ShowInterstitial_ExitMap();
}

// ---------------------------------------------------------------- menu panels

void GUIController::Open_ChooseLevel1() {
  hm::set_active(Panel_Start, false);
  hm::set_active(Panel_ChooseLevel, true);
  hm::set_active(Camera_ChooseLevel, true);
  hm::set_active(Camera_Menu, false);
  hm::set_active(Button_Back_chooselevels, true);
  hm::set_active(HedraObj, true);
}

void GUIController::Exit_chooselevels() {
  hm::set_active(Panel_Start, true);
  hm::set_active(Panel_ChooseLevel, false);
  hm::set_active(Camera_ChooseLevel, false);
  hm::set_active(Camera_Menu, true);
  hm::set_active(Button_Back_chooselevels, false);
  hm::set_active(HedraObj, false);
}

void GUIController::Open_Characters() {
  hm::set_active(Panel_Start, false);
  hm::set_active(Panel_ChooseLevel, false);
  hm::set_active(Panel_Characters, true);
  // The character panel borrows the chooser's camera and HedraObj, so Exit_Characters has to
  // switch both back just as Exit_chooselevels does.
  hm::set_active(Camera_ChooseLevel, true);
  hm::set_active(Camera_Menu, false);
  hm::set_active(Button_Back_characters, true);
  hm::set_active(HedraObj, true);
}

void GUIController::Exit_Characters() {
  hm::set_active(Panel_Start, true);
  hm::set_active(Panel_ChooseLevel, false);
  hm::set_active(Panel_Characters, false);
  hm::set_active(Camera_ChooseLevel, false);
  hm::set_active(Camera_Menu, true);
  hm::set_active(Button_Back_characters, false);
  hm::set_active(HedraObj, false);
}

void GUIController::Open_Controls() {
  hm::set_active(Panel_ChooseLevel, false);
  hm::set_active(Button_Back_chooselevels, false);
  hm::set_active(HedraObj, false);
  hm::set_active(Panel_Controls, true);
  log_event(world(), "panel_controlsChoose");
}

void GUIController::Exit_Controls() { hm::set_active(Panel_Controls, false); }

// ---------------------------------------------------------------- control mode

void GUIController::Controls_Joystick() {
  // Only stores the choice. The level's objects and components follow when Controls_Setup next
  // runs, as it does on a scene's first frame.
  choose_joystick_controls(prefs());
  log_event(world(), "game_joystick");
}

void GUIController::Controls_Swipe() {
  choose_swipe_controls(prefs());
  log_event(world(), "game_swipe");
}

void GUIController::Chceck_Controls_Setup() {
  // With neither key stored, both images keep the tint they have, so no mode looks chosen.
  if (prefs().has_key("Controls_Joystick")) {
    tint(ControlsJoystick, kChosenTint);
    tint(ControlsSwipe, kOtherTint);
  } else if (prefs().has_key("Controls_Swipe")) {
    tint(ControlsSwipe, kChosenTint);
    tint(ControlsJoystick, kOtherTint);
  }
}

// Without either key (not reachable from the menu) the level runs in swipe mode. The swipe
// controller itself stays enabled in both modes and idles in joystick mode.
void GUIController::Controls_Setup() {
  if (currentLevelID == kMenuIndex) return;
  // One read decides every pair below, so the two modes' objects and components get opposite
  // states. A new mode-specific component belongs here with its counterpart.
  const bool joystick = joystick_mode(prefs());
  hm::set_active(Joystick_Obj, joystick);
  hm::set_active(Joystick_180button, joystick);
  enable(_SwipeManager, !joystick);
  enable(_UltimateController, joystick);
  hm::set_active(Jump_Joy, joystick);
  hm::set_active(Jump_Swipe, !joystick);
  enable(_SmoothFollowWithCameraBumper, !joystick);
  enable(_SmoothFollowM3, joystick);
}

// ---------------------------------------------------------------- sound

void GUIController::Mute_Sound() {
  // The one handler works as a toggle: the key's presence means muted, and its text is not read
  // here. Button_Mute is the button shown while the sound is off.
  if (prefs().has_key("Mute")) {
    UnMute_Sound();
    return;
  }
  hm::set_active(Button_Mute, true);
  hm::set_active(Button_UnMute, false);
  prefs().set_string("Mute", "Muting");
  hm::audio(world()).set_master_volume(0);
}

void GUIController::UnMute_Sound() {
  hm::set_active(Button_Mute, false);
  hm::set_active(Button_UnMute, true);
  prefs().delete_key("Mute");
  hm::audio(world()).set_master_volume(1);
}

void GUIController::Mute_Sound_Lvls() {
  // Applies the stored mute without writing the key; on_first_frame calls it only when the key
  // exists. The buttons are touched only in the menu.
  hm::audio(world()).set_master_volume(0);
  if (currentLevelID == kMenuIndex) {
    hm::set_active(Button_Mute, true);
    hm::set_active(Button_UnMute, false);
  }
}

// ---------------------------------------------------------------- shared small operations

void GUIController::Play_Button() {
  if (Check_for_All_Unlocked()) {
    Open_ChooseLevel1();
  } else {
    Check_Test_Offer();
  }
  // Runs on both paths, whichever the branch above took.
  Firebase_Check_Region();
}

void GUIController::Sound_Gem() {
  if (hm::AudioSource* source = _asorce.get()) source->play_one_shot(sound_gems);
}

void GUIController::RecalculatePoints() {
  // The label is a copy of the stored count, so code that changes the count must call this again
  // for the new number to show.
  if (hm::Text* label = hedra_points.get()) label->text = std::to_string(prefs().get_int(kHedraPointsKey));
}

}  // namespace game
