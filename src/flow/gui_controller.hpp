#pragma once
// The flow and interface controller of every scene, the menu and each level: it starts the
// scene (time scale, level score, sound, control mode), loads levels behind the loading screen,
// moves between the menu's panels, pauses and resumes, switches the map view, stores the chosen
// control mode and the sound switch, keeps the character roster's trial record
// (gui_controller_roster.cpp), runs the help path (gui_controller_help_path.cpp), decides when
// banners and interstitials show (gui_controller_ads.cpp), asks for rewarded videos and routes
// their rewards (gui_controller_rewarded.cpp) and runs the reward panels and the one-time offer
// (gui_controller_rewards.cpp), the settings, credits and shop panels
// (gui_controller_settings.cpp), consent and the privacy panel (gui_controller_privacy.cpp), the
// rate panel (gui_controller_rate.cpp) and hides the game-services buttons where the remote
// configuration says so (gui_controller_game_services.cpp). The scene content wires its panels,
// buttons, cameras and player components; an operation that touches an unassigned object skips it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

namespace game {

class UltimateController;
class SwipeManager;
class SmoothFollowWithCameraBumper;
class SmoothFollowM3;
class HelpPathSounds;

class GUIController : public hm::Component {
public:
  static inline hm::Static<hm::Ref<GUIController>> Instance{};
  // What a finished rewarded video grants ("helppath", "continue", …), set by each show request.
  static inline hm::Static<std::string> myRewardIs{};

  int currentLevelID = 0;
  bool level1 = false, level2 = false, level3 = false, level4 = false;
  bool level5 = false, level6 = false, level7 = false, level8 = false;
  bool loadOnce = false;
  bool dontShowAd = false;

  // Menu
  hm::Ref<hm::Object> Panel_Start;
  hm::Ref<hm::Object> Panel_ChooseLevel;
  hm::Ref<hm::Object> Camera_ChooseLevel;
  hm::Ref<hm::Object> Camera_Menu;
  hm::Ref<hm::Object> Panel_Characters;
  hm::Ref<hm::Object> Button_Back_chooselevels;
  hm::Ref<hm::Object> Button_Back_characters;
  hm::Ref<hm::Object> HedraObj;
  hm::Ref<hm::Text> hedra_points;
  hm::Ref<hm::Object> Panel_Controls;
  hm::Ref<hm::Image> ControlsJoystick;
  hm::Ref<hm::Image> ControlsSwipe;
  hm::Ref<hm::Object> LoadingScreen;
  hm::Ref<hm::Object> Button_Mute;
  hm::Ref<hm::Object> Button_UnMute;

  // Level
  hm::Ref<hm::Object> Panel_Pause;
  hm::Ref<hm::Object> OnScreen_GUI;
  hm::Ref<hm::Object> CameraPlayer;
  hm::Ref<hm::Object> CameraMap;
  hm::Ref<hm::Object> ButtonMap;
  hm::Ref<hm::Object> ButtonMap_Off;
  hm::Ref<hm::Object> Joystick_Obj;
  hm::Ref<hm::Object> Joystick_180button;
  hm::Ref<hm::Object> Jump_Joy;
  hm::Ref<hm::Object> Jump_Swipe;
  hm::Ref<UltimateController> _UltimateController;
  hm::Ref<SwipeManager> _SwipeManager;
  hm::Ref<SmoothFollowWithCameraBumper> _SmoothFollowWithCameraBumper;
  hm::Ref<SmoothFollowM3> _SmoothFollowM3;
  hm::Ref<hm::Object> HelpPathButton;         // optional: unassigned in the menu
  hm::Ref<hm::Object> hedra_ingame_effects;   // optional
  hm::Ref<hm::Object> hedra_ingame_image;     // optional

  // Help path (gui_controller_help_path.cpp)
  static inline hm::Static<bool> doOnceRenewHelppath{false};  // the credit top-up ran in this process
  hm::Ref<hm::Object> HelpPath;                 // the level's path, shown while active
  hm::Ref<hm::Text> HelpPathLeft_text;          // "x 2" on the button
  hm::Ref<hm::Text> HelpPath_GetMore_text;      // "GET\nMORE!" on the button when no credit is left
  hm::Ref<hm::Object> Panel_HelpPath;           // offers more credits for a video
  hm::Ref<hm::Text> HelpPath_RewardedUnlocks_text;
  hm::Ref<HelpPathSounds> _HelpPathSounds;
  bool hp_isNowEnabled = false;  // from the path's showing until its blinks end; the button hides meanwhile

  // Banners and interstitials (gui_controller_ads.cpp)
  static inline hm::Static<bool> dismissed_popup_rembads{false};  // the player dismissed the popup in this run
  int countAds_Map = 0;  // map exits since the last map-exit interstitial of this scene
  int Int_ads_count_between_map_exit = 7;
  std::int64_t ads_count_between_map_exit = 7;
  hm::Ref<hm::Object> rembads_panel;                           // level scenes: the remove-banner-ads popup
  hm::Ref<hm::Object> Shop_Button_Remove_Banners_for_Session;  // menu shop: optional

  // Rewarded videos (gui_controller_rewarded.cpp)
  hm::Ref<hm::Object> nointernet_panel;  // the no-video popup; optional

  // Reward panels and the one-time offer (gui_controller_rewards.cpp)
  hm::Ref<hm::Object> Panel_Congrats;
  hm::Ref<hm::Object> Congrats_effects;
  hm::Ref<hm::Text> congrats_hedra_points;
  bool delayRatePanel = false;
  hm::Ref<hm::Object> Panel_Rate;  // the rate panel (read here); optional
  hm::Ref<hm::Object> Panel_needmoregems;
  hm::Ref<hm::Object> Button_needmoregems_RV;
  hm::Ref<hm::Object> testOfferPanel;
  hm::Ref<hm::Text> test_character_name;
  hm::Ref<hm::Object> test_offer_afromaz, test_offer_baron, test_offer_devil, test_offer_officer;
  hm::Ref<hm::Object> test_offer_superShield, test_offer_superSpeed;
  bool testoffer_once_per_menu = false;
  hm::ClipHandle rewarded_unlocked;

  // Sounds
  hm::Ref<hm::AudioSource> _asorce;
  hm::ClipHandle sound_gems;

  // Settings, credits and shop panels (gui_controller_settings.cpp)
  hm::Ref<hm::Object> Panel_Settings;
  hm::Ref<hm::Text> Audio_Mute_Text;
  hm::Ref<hm::Image> Button_Audio_Mute;
  hm::Ref<hm::Image> ControlsJoystick_settingsPanel;
  hm::Ref<hm::Image> ControlsSwipe_settingsPanel;
  hm::Ref<hm::Text> AppVersion_text;
  hm::Ref<hm::Object> Panel_Credits;
  hm::Ref<hm::Object> Panel_CreditsImage;
  hm::Ref<hm::Object> Panel_Shop;
  hm::Ref<hm::Object> Shop_Empty_text;

  // Consent and the privacy panel (gui_controller_privacy.cpp); the checkboxes sit on the
  // settings panel, each a pair of which one is active.
  hm::Ref<hm::Object> ppPanel;
  hm::Ref<hm::Object> pp_ads_checked, pp_ads_unchecked;
  hm::Ref<hm::Object> pp_anal_checked, pp_anal_unchecked;

  // Game services (gui_controller_game_services.cpp): the menu's two buttons.
  hm::Ref<hm::Object> button_achv;
  hm::Ref<hm::Object> button_lead;

  hm::Color activeButtonColor{0.0549573f, 0.8962264f, 0.2510825f, 1};
  hm::Color inactiveButtonColor{0.2719384f, 0.5242811f, 0.9150943f, 1};

  // Roster: the offer names of the items still locked, and the one picked for the offer.
  std::vector<std::string> unlockedC;
  std::string generated_string;

  // Level loading
  void Load_ID_Level(int levelID);
  void Level1_button();
  void Level2_button();
  void Level3_button();
  void Level4_button();
  void Level5_button();
  void Level6_button();
  void Level7_button();
  void Level8_button();
  void Choose_Level();
  void Load_ID_NextLevel();
  void Load_ID_SameLevel();
  hm::Sequence LoadALevel(int index);
  void Menu_Button();

  // Pause and map
  void Pause_Button();
  void UnPause_Button();
  void Map_Enable();
  void Map_Disable();

  // Menu panels
  void Open_ChooseLevel1();
  void Exit_chooselevels();
  void Open_Characters();
  void Exit_Characters();
  void Open_Controls();
  void Exit_Controls();

  // Control mode
  void Controls_Joystick();
  void Controls_Swipe();
  void Chceck_Controls_Setup();
  void Controls_Setup();

  // Sound
  void Mute_Sound();
  void UnMute_Sound();
  void Mute_Sound_Lvls();

  void Play_Button();
  void Sound_Gem();
  void RecalculatePoints();
  void Disable_Swipe_Touch_Events() {}
  void Enable_Swipe_Touch_Events() {}

  // Roster and trial (gui_controller_roster.cpp)
  void Save_Current_Character();
  void Set_Proper_Item();
  void Restore_User_Character();
  void Restore_Unlocked_Items();
  void Check_Unlocked_Items();
  void Reset_All_Characters();
  void Check_and_Remove_Character_to_Restore();
  void Debug_Save_Current_Character();

  // Help path (gui_controller_help_path.cpp)
  int HelpPath_GetRCONF_StartUnlocks();
  int HelpPath_GetRCONF_Reward();
  void HelpPath_TopUp_Credits();
  void Help_Path_Button_Show();
  void Help_Path_Button_Hide_Check();
  void Help_Path_Button_Hide();
  void Open_Help_Path_Panel();
  void HelpPath_VisibleForCredit();
  void Exit_Show_Path_Panel();
  void ShowRewardedAd_Help_Path_VideoAd();
  void Watch_Video_Help_Path_Video_Completed();
  void Help_Path_Show();
  void Help_Path_Hide();
  void Help_Path_Blink();
  hm::Sequence Help_Path_Delay_Blinking();

  static constexpr int kHelpPathDefaultCredits = 2;   // starting credits and credits per video
  static constexpr float kHelpPathShowSeconds = 10;   // scaled time the path stays before blinking
  static constexpr float kHelpPathBlinkSeconds = 0.75f;  // each half of a blink
  static constexpr int kHelpPathBlinks = 4;

  // Banners and interstitials (gui_controller_ads.cpp)
  void Show_Banner();
  void Hide_Banner();
  void ShowInterstitial();
  void ShowInterstitial_ExitMap();
  void Check_RCONF_settings_Map_Exit_Ads();
  hm::Sequence WaitBeforeLoadAdInterior();
  void DontShowAdOnLoadLevel();
  void Open_RemoveBannerAds_Panel();
  void Exit_RemoveBannerAds_Panel();
  void Exit_RemoveBannerAds_Panel_Dismissed();
  void on_app_pause(bool paused) override;

  // Rewarded videos and their rewards (gui_controller_rewarded.cpp)
  // Whether the ad network has a rewarded video to show now.
  bool rewarded_video_available();
  // The common show request: records `kind` in `myRewardIs`, then shows a video under
  // `placement` if one is available, or the no-video popup.
  void ShowRewardedAd(const std::string& kind, const std::string& placement);
  void ShowRewardedAd_ExtraPoints_Button();
  void ShowRewardedAd_ExtraPoints_NeedMorePanel();
  void NeedGems_button_Video_Ad();
  void ShowRewardedAd_Continue_Button();
  void ShowRewardedAd_rembads_Button();
  void ShowRewardedAd_TestOffer_Button();
  void Watch_Video_Continue_Completed();
  void Watch_Video_ExtraPoints_Completed();
  void Watch_Video_ExtraPoints_NeedMorePanel_Completed();
  void Watch_Video_Rembads_Completed();
  void Watch_Video_TestOffer_Completed();
  hm::Sequence Show_No_Internet_Popup();
  static constexpr float kNoVideoPopupSeconds = 2;  // scaled time the no-video popup stays

  // Reward panels and the one-time offer (gui_controller_rewards.cpp)
  void Congrats_Show_Panel();
  void Congrats_Check_Scores();
  void Congrats_Open_Panel();
  void Congrats_Exit_Panel();
  void Congrats_updateScore();
  void Congrats_Claim_Reward();
  hm::Sequence Congrats_Hedra_effects();
  void Show_Hedra_Fireworks();
  hm::Sequence Disable_Hedra_ingame_effects(float disableTime);
  void Stop_Hedra_Fireworks();
  void Open_NeedGems();
  void NeedGems_button_OK();
  bool Check_for_All_Unlocked();
  void Check_Test_Offer();
  void Generate_Offer();
  std::string GetRandomInspectorString();
  void Clear_Offer_options();
  void Open_OneTime_Offer_Panel();
  void Audio_Shiny();
  void Exit_OneTime_Offer_Panel();

  // Settings, credits and shop panels (gui_controller_settings.cpp)
  void Open_Settings_Menu();
  void Exit_Settings_Menu();
  void Open_Controls_Menu();
  void Exit_Controls_Menu();
  void CheckAudioSettings();
  void Check_Controls_Setup_settingsPanel();
  void Open_Credits();
  void Exit_Credits();
  void Open_YT_Page();
  void Open_Tavoro_Page();
  void Open_FB_Page();
  void Open_Shop_Menu();
  void Exit_Shop_Menu();
  void Shop_Menu_Refresh_Buttons();

  // Consent and the privacy panel (gui_controller_privacy.cpp)
  void Open_GDPR_Panel();
  void Accept_GDPR();
  void Firebase_Check_Region();
  void Open_PP_Panel();
  void Exit_PP_Panel();
  void PP_Ads_Disable();
  void PP_Ads_Enable();
  void PP_Anal_Disable();
  void PP_Anal_Enable();
  void PP_GDPR();
  void Open_PP_tavoro();
  void PP_GDPR_ADS();
  void PP_GDPR_ADS_ANALYTICS();

  // The rate panel (gui_controller_rate.cpp)
  void Rate_Show_Reminder();
  void Open_Rate();
  void Rate_openLowRate();
  void Rate_openHighRate();
  void Open_Rate_URL();
  void Exit_Rate();
  void Rate_preparePanel();

  // Game services (gui_controller_game_services.cpp)
  void Set_No_GPGS();

  void on_create() override;
  void on_first_frame() override;

  static constexpr hm::Color kChosenTint{0.16f, 1, 0.79f, 1};
  static constexpr hm::Color kOtherTint{0.6f, 0.16f, 1, 1};
  static constexpr float kLoadDelay = 0.5f;  // seconds of scaled time before a load starts
};

}  // namespace game
