// The menu's settings, credits and shop panels. The settings panel shows the sound state, the
// control mode, the version and the two privacy checkboxes, recomputed from the store each time
// it opens; the operations that change sound and control mode are the flow's own, and the
// displays follow after `CheckAudioSettings` / `Check_Controls_Setup_settingsPanel` run again.
// The shop's one offer is the rewarded video that removes banners for the run.
#include <string>

#include "flow/gui_controller.hpp"
#include "platform/core/app_version.hpp"
#include "platform/core/object.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/url_opener.hpp"
#include "services/analytics_events.hpp"
#include "services/time_in_game.hpp"

namespace game {
namespace {

constexpr int kMenuIndex = 0;

void tint(const hm::Ref<hm::Image>& image, hm::Color color) {
  if (hm::Image* i = image.get()) i->color = color;
}

// A checkbox shown as a pair of objects of which one is active: checked exactly when the stored
// integer is 1 (0, missing or of another kind: unchecked).
void show_checkbox(hm::Preferences& store, const char* key, const hm::Ref<hm::Object>& checked,
                   const hm::Ref<hm::Object>& unchecked) {
  const bool on = store.get_int(key, 0) == 1;
  hm::set_active(checked, on);
  hm::set_active(unchecked, !on);
}

bool is_active(const hm::Ref<hm::Object>& o) {
  const hm::Object* object = o.get();
  return object && object->active_self();
}

}  // namespace

void GUIController::Open_Settings_Menu() {
  hm::set_active(Panel_Start, false);
  hm::set_active(Panel_Settings, true);
  Check_Controls_Setup_settingsPanel();
  CheckAudioSettings();
  if (hm::Text* version = AppVersion_text.get()) version->text = "VER. " + std::string(hm::app_version());
  show_checkbox(prefs(), "GDPR_PersonalAds", pp_ads_checked, pp_ads_unchecked);
  show_checkbox(prefs(), "GDPR_Analytics", pp_anal_checked, pp_anal_unchecked);
  log_event(world(), "panel_settings");
}

void GUIController::Exit_Settings_Menu() {
  hm::set_active(Panel_Start, true);
  hm::set_active(Panel_Settings, false);
}

void GUIController::Open_Controls_Menu() {
  hm::set_active(Panel_Start, false);
  hm::set_active(Panel_Settings, true);
  log_event(world(), "panel_controlsMenu");
}

void GUIController::Exit_Controls_Menu() {
  hm::set_active(Panel_Start, true);
  hm::set_active(Panel_Settings, false);
}

void GUIController::CheckAudioSettings() {
  const bool muted = prefs().has_key("Mute");
  if (hm::Text* text = Audio_Mute_Text.get()) text->text = muted ? "Audio OFF" : "Audio ON";
  tint(Button_Audio_Mute, muted ? inactiveButtonColor : activeButtonColor);
}

// The event goes at every refresh, so each opening of the panel reports the mode in use.
void GUIController::Check_Controls_Setup_settingsPanel() {
  if (prefs().has_key("Controls_Joystick")) {
    tint(ControlsJoystick_settingsPanel, activeButtonColor);
    tint(ControlsSwipe_settingsPanel, inactiveButtonColor);
    log_event(world(), "controls_joystick");
  } else if (prefs().has_key("Controls_Swipe")) {
    tint(ControlsSwipe_settingsPanel, activeButtonColor);
    tint(ControlsJoystick_settingsPanel, inactiveButtonColor);
    log_event(world(), "controls_swipe");
  }
}

void GUIController::Open_Credits() {
  hm::set_active(Panel_Credits, true);
  hm::set_active(Panel_Settings, false);
  hm::set_active(Panel_CreditsImage, true);
  hm::set_active(Panel_Start, false);
  log_event(world(), "panel_credits");
}

// Back to the settings panel.
void GUIController::Exit_Credits() {
  hm::set_active(Panel_Credits, false);
  hm::set_active(Panel_Settings, true);
  hm::set_active(Panel_CreditsImage, false);
}

// The pages open through the system's URL handler, the address as one argument; the event goes
// after the request whether or not the system could open it.
void GUIController::Open_YT_Page() {
  hm::url_opener(world()).open(hm::settings(world()).text("urls.video_channel"));
  log_event(world(), "youtube_url_opened");
}

void GUIController::Open_Tavoro_Page() {
  hm::url_opener(world()).open(hm::settings(world()).text("urls.more_games"));
  log_event(world(), "moregames_url_opened");
}

void GUIController::Open_FB_Page() {
  hm::url_opener(world()).open(hm::settings(world()).text("urls.social_page"));
  log_event(world(), "facebook_url_opened");
}

void GUIController::Open_Shop_Menu() {
  hm::set_active(Panel_Start, false);
  hm::set_active(Panel_Shop, true);
  Shop_Menu_Refresh_Buttons();
  log_event(world(), "panel_shop");
}

void GUIController::Exit_Shop_Menu() {
  hm::set_active(Panel_Start, true);
  hm::set_active(Panel_Shop, false);
}

// Once hidden, the offer stays hidden for the rest of the menu visit: nothing here shows it
// again (the next menu brings it anew).
void GUIController::Shop_Menu_Refresh_Buttons() {
  if (world().active_scene_index() == kMenuIndex && is_active(Panel_Shop)) {
    if (timeInGame::bannerAdsRemoved || !rewarded_video_available()) {
      hm::set_active(Shop_Button_Remove_Banners_for_Session, false);
    }
  }
  hm::set_active(Shop_Empty_text, !is_active(Shop_Button_Remove_Banners_for_Session));
}

}  // namespace game
