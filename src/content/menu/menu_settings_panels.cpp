// The menu's settings, credits and shop panels, on a canvas over the menu's own and under the
// reward panels:
//
//   Panel_Start (the menu's): Button_Settings and Button_Shop, a column in the bottom-left corner
//   SettingsCanvas
//     Panel_Settings — the sound (Button_Audio_Mute, its caption Audio_Mute_Text), the control
//       mode (ControlsJoystick_settingsPanel, ControlsSwipe_settingsPanel), the race against the
//       best run (RaceShadowRunner_toggle: the shadow runner on or off), the privacy
//       checkboxes (pp_ads_checked / pp_ads_unchecked, pp_anal_checked / pp_anal_unchecked) and
//       Button_Privacy, the three pages (Button_Videos, Button_MoreGames, Button_Community),
//       Button_Credits, Button_RateUs, the version line (AppVersion_text) and settings_close
//     Panel_CreditsImage — the picture behind the credits
//     Panel_Credits — the credits roll (CreditsRoll) and credits_close
//     Panel_Shop — the offer Shop_Button_Remove_Banners_for_Session (a rewarded video: no banners
//       for the rest of the run), Shop_Empty_text when nothing is offered, and shop_close
//
// All start hidden; the scene controller opens and closes them (docs/menu-panels.md).
#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

#include "content/menu/credits_roll.hpp"
#include "content/menu/menu_build.hpp"
#include "content/menu/menu_modal.hpp"
#include "content/procedural/assets.hpp"
#include "content/ui_pieces.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "replay/shadow_runner.hpp"

namespace content::menu {
namespace {

using game::GUIController;
using Operation = void (GUIController::*)();

constexpr hm::Color kGreyButton{0.35f, 0.38f, 0.48f, 0.97f};
constexpr hm::Color kBlueButton{0.25f, 0.5f, 0.95f, 0.97f};
constexpr hm::Color kGreenButton{0.15f, 0.7f, 0.35f, 0.97f};
constexpr hm::Color kVideoButton{0.9f, 0.55f, 0.1f, 0.97f};
constexpr hm::Color kSoftText{0.8f, 0.84f, 0.94f, 1};
constexpr hm::Color kBoxColour{0.88f, 0.9f, 0.97f, 1};
constexpr hm::Color kSectionText{1.0f, 0.8f, 0.2f, 1};

hm::Button& button(hm::World& world, hm::Object& parent, const char* name, const Place& place, const char* caption,
                   const char* operation, std::function<void()> click, hm::Color color, float font_size = 26) {
  return text_button(world, parent, name, place, caption, operation, std::move(click), {nullptr, color, font_size});
}

hm::Text& section(hm::World& world, hm::Object& card, const char* name, float top, const char* text) {
  hm::Text& t = label(world, card, name, {{0, 1}, {40, -top}, {200, 60}}, 26, text);
  t.color = kSectionText;
  t.align = hm::TextAlign::Left;
  return t;
}

// One of a checkbox's two looks: a light box, ticked or empty, with its caption beside it; the
// whole row is the button.
hm::Object& checkbox(hm::World& world, hm::Object& card, const char* name, const Place& place, bool ticked,
                     const char* caption, const char* operation, std::function<void()> click) {
  hm::Button& row = text_button(world, card, name, place, "", operation, std::move(click),
                                {nullptr, {1, 1, 1, 0.06f}, 24});
  hm::Object& box = widget(world, row.object(), "Box", {{0, 0.5f}, {6, 0}, {46, 46}});
  plate(box, kBoxColour, 8);
  if (ticked) label(world, box, "Tick", {{0.5f, 0.5f}, {0, 0}, {46, 46}}, 36, "\xE2\x9C\x93").color = {0.1f, 0.55f, 0.25f, 1};
  hm::Text& text = label(world, row.object(), "CheckboxCaption", {{0, 0.5f}, {64, 0}, {place.size.x - 70, 46}}, 24, caption);
  text.align = hm::TextAlign::Left;
  return row.object();
}

// Both looks of one checkbox at the same spot; the controller shows one of them.
void checkbox_pair(hm::World& world, hm::Object& card, const Place& place, const char* caption, const char* checked_name,
                   const char* unchecked_name, GUIController& gui, Operation uncheck, const char* uncheck_name,
                   Operation check, const char* check_name, hm::Ref<hm::Object>& checked_field,
                   hm::Ref<hm::Object>& unchecked_field) {
  hm::Object& checked = checkbox(world, card, checked_name, place, true, caption, uncheck_name, calls(gui, {uncheck}));
  hm::Object& unchecked = checkbox(world, card, unchecked_name, place, false, caption, check_name, calls(gui, {check}));
  checked.set_active(false);
  unchecked.set_active(true);
  checked_field = &checked;
  unchecked_field = &unchecked;
}

// The shadow runner's checkbox: ticked while the stored "RaceShadowRunner" is not 0 (absent:
// on); a click stores the other state as 1 or 0. It follows the store every frame the panel
// shows, so it is right however the value changed.
class ShadowRunnerToggle : public hm::Component {
public:
  hm::Ref<hm::Object> tick;
  bool on() const { return prefs().get_int(::replay::kShadowRunnerKey, 1) != 0; }
  void toggle() { prefs().set_int(::replay::kShadowRunnerKey, on() ? 0 : 1); }
  void on_frame() override {
    if (hm::Object* t = tick.get(); t && t->active_self() != on()) t->set_active(on());
  }
};

void shadow_runner_toggle(hm::World& world, hm::Object& card, const Place& place) {
  hm::Object& row = checkbox(world, card, "RaceShadowRunner_toggle", place, true, "SHADOW RUNNER", "Toggle_Shadow_Runner", {});
  auto& toggle = row.add<ShadowRunnerToggle>();
  toggle.tick = row.find_child("Tick");
  row.get<hm::Button>()->on_click = content::call(toggle, &ShadowRunnerToggle::toggle);
}

void start_panel_buttons(hm::World& world, GUIController& gui) {
  hm::Object* start = gui.Panel_Start.get();
  if (!start) return;
  // A column in the bottom-left corner, clear of CHARACTERS and PLAY in the middle on the
  // narrowest canvas (720 wide).
  button(world, *start, "Button_Settings", {{0, 0}, {24, 30}, {176, 64}}, "\xE2\x9A\x99 SETTINGS", "Open_Settings_Menu",
         calls(gui, {&GUIController::Open_Settings_Menu}), kGreyButton, 24);
  button(world, *start, "Button_Shop", {{0, 0}, {24, 110}, {176, 64}}, "SHOP", "Open_Shop_Menu",
         calls(gui, {&GUIController::Open_Shop_Menu}), kVideoButton, 24);
}

void settings_panel(hm::World& world, hm::Object& canvas, GUIController& gui) {
  hm::Object* card = nullptr;
  hm::Object& panel = modal(world, canvas, "Panel_Settings", "SettingsCard", {660, 580}, &card);
  label(world, *card, "SettingsTitle", {{0.5f, 1}, {0, -22}, {480, 60}}, 44, "<COLOR=YELLOW>SETTINGS</COLOR>");
  button(world, *card, "settings_close", {{1, 1}, {-14, -14}, {58, 58}}, "X", "Exit_Settings_Menu",
         calls(gui, {&GUIController::Exit_Settings_Menu}), kGreyButton, 30);

  // Sound: the button shows the state as its caption and tint.
  section(world, *card, "SoundCaption", 92, "Sound");
  hm::Button& sound = button(world, *card, "Button_Audio_Mute", {{0, 1}, {250, -92}, {240, 60}}, "", "Mute_Sound",
                             calls(gui, {&GUIController::Mute_Sound, &GUIController::CheckAudioSettings}), kGreenButton);
  sound.default_focus = true;
  gui.Button_Audio_Mute = sound.object().get<hm::Image>();
  hm::Text* state = sound.object().get_in_children<hm::Text>();
  state->object().name = "Audio_Mute_Text";
  gui.Audio_Mute_Text = state;

  // The control mode: the stored one tinted active.
  section(world, *card, "ControlsCaption", 164, "Controls");
  hm::Button& joystick = button(world, *card, "ControlsJoystick_settingsPanel", {{0, 1}, {250, -164}, {180, 60}}, "JOYSTICK",
                                "Controls_Joystick",
                                calls(gui, {&GUIController::Controls_Joystick, &GUIController::Check_Controls_Setup_settingsPanel}),
                                kBlueButton);
  hm::Button& swipe = button(world, *card, "ControlsSwipe_settingsPanel", {{0, 1}, {440, -164}, {180, 60}}, "SWIPE",
                             "Controls_Swipe",
                             calls(gui, {&GUIController::Controls_Swipe, &GUIController::Check_Controls_Setup_settingsPanel}),
                             kBlueButton);
  gui.ControlsJoystick_settingsPanel = joystick.object().get<hm::Image>();
  gui.ControlsSwipe_settingsPanel = swipe.object().get<hm::Image>();

  // Racing the best run: the shadow runner on or off.
  section(world, *card, "RaceCaption", 236, "Race");
  shadow_runner_toggle(world, *card, {{0, 1}, {250, -239}, {370, 54}});

  // Privacy: the two checkboxes side by side under their caption, the privacy panel with the
  // policies beside the caption.
  section(world, *card, "PrivacyCaption", 308, "Privacy");
  checkbox_pair(world, *card, {{0, 1}, {36, -364}, {300, 54}}, "Personalised ads", "pp_ads_checked", "pp_ads_unchecked", gui,
                &GUIController::PP_Ads_Disable, "PP_Ads_Disable", &GUIController::PP_Ads_Enable, "PP_Ads_Enable",
                gui.pp_ads_checked, gui.pp_ads_unchecked);
  checkbox_pair(world, *card, {{0, 1}, {350, -364}, {220, 54}}, "Analytics", "pp_anal_checked", "pp_anal_unchecked", gui,
                &GUIController::PP_Anal_Disable, "PP_Anal_Disable", &GUIController::PP_Anal_Enable, "PP_Anal_Enable",
                gui.pp_anal_checked, gui.pp_anal_unchecked);
  button(world, *card, "Button_Privacy", {{0, 1}, {420, -308}, {200, 48}}, "PRIVACY", "Open_PP_Panel",
         calls(gui, {&GUIController::Open_PP_Panel}), kGreyButton, 24);

  // The maker's pages.
  button(world, *card, "Button_Videos", {{0, 1}, {40, -434}, {186, 56}}, "\xE2\x96\xB6 VIDEOS", "Open_YT_Page",
         calls(gui, {&GUIController::Open_YT_Page}), kBlueButton, 22);
  button(world, *card, "Button_MoreGames", {{0, 1}, {237, -434}, {186, 56}}, "MORE GAMES", "Open_Tavoro_Page",
         calls(gui, {&GUIController::Open_Tavoro_Page}), kBlueButton, 22);
  button(world, *card, "Button_Community", {{0, 1}, {434, -434}, {186, 56}}, "COMMUNITY", "Open_FB_Page",
         calls(gui, {&GUIController::Open_FB_Page}), kBlueButton, 22);

  button(world, *card, "Button_Credits", {{0, 0}, {40, 24}, {186, 56}}, "CREDITS", "Open_Credits",
         calls(gui, {&GUIController::Open_Credits}), kGreyButton, 22);
  // The rate panel in place of the settings, so closing it comes back to the start panel.
  button(world, *card, "Button_RateUs", {{0, 0}, {237, 24}, {186, 56}}, "\xE2\x98\x85 RATE US", "Open_Rate",
         calls(gui, {&GUIController::Exit_Settings_Menu, &GUIController::Open_Rate}), kGreenButton, 22);
  hm::Text& version = label(world, *card, "AppVersion_text", {{1, 0}, {-40, 32}, {180, 40}}, 22, "VER.");
  version.color = kSoftText;
  version.align = hm::TextAlign::Right;
  gui.AppVersion_text = &version;

  panel.set_active(false);
  gui.Panel_Settings = &panel;
}

// The picture behind the credits: the game's gem mark, large and faint, over a night-blue wash.
hm::Object& credits_image(hm::World& world, hm::Object& canvas) {
  hm::Object& picture = filling(world, canvas, "Panel_CreditsImage");
  picture.add<hm::Image>().color = {0.03f, 0.05f, 0.12f, 0.9f};
  hm::Object& glow = widget(world, picture, "CreditsGlow", {{0.5f, 0.5f}, {0, 0}, {900, 900}});
  auto& disc = glow.add<hm::Image>();
  disc.sprite = asset::kUiDisc;
  disc.color = {0.2f, 0.4f, 0.9f, 0.18f};
  label(world, picture, "CreditsGem", {{0.5f, 0.5f}, {0, 0}, {600, 600}}, 520, "\xE2\x97\x86").color = {0.35f, 0.9f, 1.0f, 0.08f};
  picture.set_active(false);
  return picture;
}

struct CreditLine {
  const char* text;
  float size;
  hm::Color color;
};

constexpr hm::Color kHeading{1.0f, 0.8f, 0.2f, 1};
constexpr hm::Color kName{1, 1, 1, 1};

constexpr std::array<CreditLine, 31> kCredits{{
    {"HEDRA MAZE", 52, kHeading},
    {"Run the maze, grab the gems, beat the clock", 22, kSoftText},
    {"", 16, kName},
    {"Made by", 22, kSoftText},
    {"The Hedra Maze team", 32, kName},
    {"", 16, kName},
    {"Design, code and mazes", 22, kSoftText},
    {"The Hedra Maze team", 28, kName},
    {"Characters, pictures, sounds and music", 22, kSoftText},
    {"Made in code by the Hedra Maze team", 28, kName},
    {"", 16, kName},
    {"Made with our own engine", 30, kHeading},
    {"Scenes, physics, rendering, interface and sound", 22, kSoftText},
    {"", 16, kName},
    {"Fonts", 30, kHeading},
    {"DejaVu Sans and DejaVu Sans Bold", 26, kName},
    {"", 16, kName},
    {"Libraries, as Debian packages them", 30, kHeading},
    {"SDL2, SDL2_ttf, SDL2_mixer", 26, kName},
    {"libepoxy (OpenGL)", 26, kName},
    {"GLM", 26, kName},
    {"SQLite", 26, kName},
    {"nlohmann/json", 26, kName},
    {"libcurl", 26, kName},
    {"CLI11", 26, kName},
    {"stb_image_write", 26, kName},
    {"GoogleTest and Google Benchmark (tests)", 22, kSoftText},
    {"", 16, kName},
    {"Thanks to everyone who runs the mazes", 26, kName},
    {"", 16, kName},
    {"Thanks for playing!", 34, kHeading},
}};

void credits_panel(hm::World& world, hm::Object& canvas, GUIController& gui) {
  hm::Object& picture = credits_image(world, canvas);
  hm::Object* card = nullptr;
  hm::Object& panel = modal(world, canvas, "Panel_Credits", "CreditsCard", {660, 560}, &card);
  panel.get<hm::Image>()->color = {0, 0, 0, 0};  // the picture under it already covers the menu
  plate(*card, {0.08f, 0.1f, 0.2f, 0.82f}, 28);
  label(world, *card, "CreditsTitle", {{0.5f, 1}, {0, -20}, {480, 56}}, 40, "<COLOR=YELLOW>CREDITS</COLOR>");
  hm::Button& back = button(world, *card, "credits_close", {{0.5f, 0}, {0, 24}, {220, 64}}, "\xE2\x80\xB9 BACK", "Exit_Credits",
                            calls(gui, {&GUIController::Exit_Credits}), kGreyButton, 28);
  back.default_focus = true;
  hm::Object& roll_area = widget(world, *card, "CreditsRoll", {{0.5f, 1}, {0, -92}, {620, 360}});
  for (const CreditLine& line : kCredits) {
    hm::Text& t = label(world, roll_area, "CreditLine", {{0.5f, 1}, {0, 0}, {620, line.size * 1.25f}}, line.size, line.text);
    t.color = line.color;
    t.rich = false;
  }
  roll_area.add<CreditsRoll>();
  panel.set_active(false);
  gui.Panel_Credits = &panel;
  gui.Panel_CreditsImage = &picture;
}

void shop_panel(hm::World& world, hm::Object& canvas, GUIController& gui) {
  hm::Object* card = nullptr;
  hm::Object& panel = modal(world, canvas, "Panel_Shop", "ShopCard", {620, 400}, &card);
  label(world, *card, "ShopTitle", {{0.5f, 1}, {0, -22}, {480, 60}}, 44, "<COLOR=YELLOW>SHOP</COLOR>");
  button(world, *card, "shop_close", {{1, 1}, {-14, -14}, {58, 58}}, "X", "Exit_Shop_Menu",
         calls(gui, {&GUIController::Exit_Shop_Menu}), kGreyButton, 30);

  // The one offer, a card that is its own button.
  hm::Button& offer = button(world, *card, "Shop_Button_Remove_Banners_for_Session", {{0.5f, 0.5f}, {0, -24}, {540, 240}}, "",
                             "ShowRewardedAd_rembads_Button", calls(gui, {&GUIController::ShowRewardedAd_rembads_Button}),
                             {0.16f, 0.2f, 0.36f, 1});
  offer.default_focus = true;
  hm::Object& o = offer.object();
  label(world, o, "OfferTitle", {{0.5f, 1}, {0, -16}, {500, 50}}, 36, "NO BANNERS");
  hm::Text& line = label(world, o, "OfferText", {{0.5f, 1}, {0, -68}, {520, 60}}, 22,
                         "Watch one video: no banners\nuntil you close the game.");
  line.color = kSoftText;
  hm::Object& badge = widget(world, o, "OfferBadge", {{0.5f, 0}, {0, 20}, {300, 60}});
  plate(badge, kVideoButton, 20);
  label(world, badge, "OfferBadgeText", {{0.5f, 0.5f}, {0, 0}, {290, 56}}, 28, "\xE2\x96\xB6 WATCH VIDEO");

  hm::Text& empty = label(world, *card, "Shop_Empty_text", {{0.5f, 0.5f}, {0, -24}, {540, 120}}, 28,
                          "Nothing in the shop right now.\nCome back later!");
  empty.color = kSoftText;
  empty.object().set_active(false);

  panel.set_active(false);
  gui.Panel_Shop = &panel;
  gui.Shop_Button_Remove_Banners_for_Session = &o;
  gui.Shop_Empty_text = &empty.object();
}

}  // namespace

void build_settings_panels(hm::World& world, GUIController& gui) {
  start_panel_buttons(world, gui);
  hm::Object& canvas = world.create("SettingsCanvas");
  canvas.add<hm::Canvas>().sort_order = 2;  // over the menu's own panels, under the reward panels
  settings_panel(world, canvas, gui);
  credits_panel(world, canvas, gui);
  shop_panel(world, canvas, gui);
}

}  // namespace content::menu
