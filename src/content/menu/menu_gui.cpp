/*
 * Builds the menu's flat interface on one canvas: the start panel, the points display, two back
 * buttons and the panel that asks how to steer, and has the loading screen built beside them. Each
 * builder ties its buttons to GUIController methods and leaves pointers in MenuObjects to the
 * objects that must be found again later. The points, the back buttons and the steering panel
 * begin inactive, which leaves the start panel in view. Stored preferences are read once, during
 * the build, to set the first look of the sound switch, the points and the steering cards.
 */
#include <functional>
#include <string>

#include "content/menu/menu_build.hpp"
#include "content/loading_screen.hpp"
#include "content/menu/menu_parts.hpp"
#include "content/procedural/assets.hpp"
#include "content/ui_pieces.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"

namespace content::menu {
namespace {

using game::GUIController;
using Operation = void (GUIController::*)();

constexpr hm::Color kBacking{0.06f, 0.08f, 0.16f, 0.78f};
// Green is for the two PLAY buttons, grey for back, close and sound off, blue for the rest.
constexpr hm::Color kGreen{0.2f, 0.78f, 0.35f, 1};
constexpr hm::Color kBlue{0.25f, 0.5f, 0.95f, 1};
constexpr hm::Color kGrey{0.35f, 0.38f, 0.48f, 1};

// The operation text names the first method that click calls. The two are passed separately, so
// renaming or swapping a method means changing both.
hm::Object& button(hm::World& world, hm::Object& parent, const char* name, const Place& place, const char* caption,
                   float font_size, hm::Color color, const char* operation, std::function<void()> click) {
  return text_button(world, parent, name, place, caption, operation, std::move(click), {nullptr, color, font_size}).object();
}

// Returns the plated object itself, so that labels and buttons can be made its children and placed
// relative to the plate.
hm::Object& backed(hm::World& world, hm::Object& parent, const char* name, const Place& place, hm::Color color = kBacking) {
  hm::Object& o = widget(world, parent, name, place);
  plate(o, color, 26);
  return o;
}


void start_panel(hm::World& world, hm::Object& canvas, hm::Ref<GUIController> gui, MenuObjects& out) {
  hm::Object& panel = filling(world, canvas, "Panel_Start");
  // Sized for the narrowest canvas (720 reference pixels wide), with the sound switch below it in
  // the corner, so the two never meet at any screen shape.
  hm::Object& title = backed(world, panel, "TitlePlate", {{0.5f, 1}, {0, -30}, {680, 150}});
  label(world, title, "Title", {{0.5f, 1}, {0, -8}, {660, 96}}, 80, "<COLOR=YELLOW>HEDRA MAZE</COLOR>");
  label(world, title, "Subtitle", {{0.5f, 0}, {0, 14}, {660, 40}}, 24, "Run the maze, grab the gems, beat the clock");
  // Takes the default focus, so a keyboard player starts on PLAY.
  button(world, panel, "Play", {{0.5f, 0}, {0, 150}, {300, 104}}, "PLAY", 56, kGreen, "Play_Button",
         calls(gui, {&GUIController::Play_Button}))
      .get<hm::Button>()
      ->default_focus = true;
  // On a canvas 720 wide this centred button covers 210 to 510, and the sound switch, 176 wide and
  // 24 from the right edge, starts at 520. A wider button here or there would use up the 10 left
  // between them.
  button(world, panel, "Characters", {{0.5f, 0}, {0, 45}, {300, 80}}, "CHARACTERS", 32, kBlue, "Open_Characters",
         calls(gui, {&GUIController::Open_Characters}));
  // Shown while sound is off / on; both switch it.
  out.button_mute = &button(world, panel, "Button_Mute", {{1, 0}, {-24, 30}, {176, 64}}, "SOUND: OFF", 24, kGrey,
                            "Mute_Sound", calls(gui, {&GUIController::Mute_Sound}));
  out.button_unmute = &button(world, panel, "Button_UnMute", {{1, 0}, {-24, 30}, {176, 64}}, "SOUND: ON", 24, kBlue,
                              "Mute_Sound", calls(gui, {&GUIController::Mute_Sound}));
  // The presence of the key alone means muted; its value is not read. The two buttons share one
  // place, so they must get opposite states, or they would overlap or leave no switch at all.
  const bool muted = world.prefs().has_key("Mute");
  out.button_mute->set_active(muted);
  out.button_unmute->set_active(!muted);
  out.panel_start = &panel;
}

void points_display(hm::World& world, hm::Object& canvas, MenuObjects& out) {
  // At the left under the choosers' titles, which are centred at the top: on an upright screen
  // the two would not fit side by side.
  hm::Object& hedra = backed(world, canvas, "HedraObj", {{0, 1}, {24, -92}, {250, 76}});
  hm::Object& burst = widget(world, hedra, "PointsParticle", {{0.22f, 0.5f}, {0, 0}, {120, 120}});
  auto& glow = burst.add<hm::Image>();
  glow.sprite = asset::kUiDisc;
  glow.color = {1.0f, 0.85f, 0.3f, 0.9f};
  burst.add<PointsBurst>();
  // Starts hidden and is handed out below, to be switched on from elsewhere.
  burst.set_active(false);
  hm::Text& icon = label(world, hedra, "HedraIcon", {{0, 0.5f}, {20, 0}, {60, 64}}, 46, "\xE2\x97\x86");
  icon.color = {0.35f, 0.9f, 1.0f, 1};
  // The total as stored when the menu is built, 0 when nothing is stored yet. The text does not
  // follow the preference by itself; later changes have to be written through out.hedra_points.
  hm::Text& points = label(world, hedra, "hedra_points", {{1, 0.5f}, {-20, 0}, {160, 64}}, 44,
                           std::to_string(world.prefs().get_int("SaveTotalScore", 0)).c_str());
  // Aligned right, so a longer number grows towards the icon and its last digit stays in place.
  points.align = hm::TextAlign::Right;
  hedra.set_active(false);  // shown in the two choosers, where points are spent
  out.hedra_obj = &hedra;
  out.hedra_points = &points;
  out.points_particle = &burst;
}

// Two buttons in the same corner, since each leaves a different screen through its own controller
// method. At most one should be active at a time, or they would cover each other.
void back_buttons(hm::World& world, hm::Object& canvas, hm::Ref<GUIController> gui, MenuObjects& out) {
  out.button_back_chooselevels = &button(world, canvas, "Button_Back_chooselevels", {{0, 0}, {30, 30}, {200, 76}},
                                         "\xE2\x80\xB9 BACK", 32, kGrey, "Exit_chooselevels",
                                         calls(gui, {&GUIController::Exit_chooselevels}));
  out.button_back_characters = &button(world, canvas, "Button_Back_characters", {{0, 0}, {30, 30}, {200, 76}},
                                       "\xE2\x80\xB9 BACK", 32, kGrey, "Exit_Characters",
                                       calls(gui, {&GUIController::Exit_Characters}));
  out.button_back_chooselevels->set_active(false);
  out.button_back_characters->set_active(false);
}

// One of the two ways to steer: a tinted card with a picture and a line of text. Choosing it
// stores the mode and then tints both cards.
hm::Image& control_choice(hm::World& world, hm::Object& panel, const char* name, float x, const char* caption,
                          const char* how, const char* operation, Operation store, hm::Ref<GUIController> gui) {
  // The caption is empty because the two labels below carry the text. The store method comes first
  // in the list, since the tinting after it depends on the stored choice.
  hm::Object& card = button(world, panel, name, {{0.5f, 0.5f}, {x, 10}, {300, 230}}, "", 20, {1, 1, 1, 1}, operation,
                            calls(gui, {store, &GUIController::Chceck_Controls_Setup}));
  // The neutral tint, which stays while no choice is stored. This needs text_button to have put an
  // Image on the card.
  card.get<hm::Image>()->color = {0.85f, 0.87f, 0.95f, 1};
  label(world, card, "Choice", {{0.5f, 1}, {0, -16}, {280, 44}}, 34, caption).color = {0.08f, 0.1f, 0.2f, 1};
  label(world, card, "How", {{0.5f, 0}, {0, 14}, {280, 56}}, 20, how).color = {0.12f, 0.14f, 0.25f, 1};
  // The image is returned and not the card, because tinting works on it; callers reach the card
  // through object().
  return *card.get<hm::Image>();
}

void joystick_picture(hm::World& world, hm::Object& card) {
  auto& base = widget(world, card, "StickBase", {{0.5f, 0.5f}, {0, 8}, {100, 100}}).add<hm::Image>();
  base.sprite = asset::kUiDisc;
  base.color = {0.1f, 0.12f, 0.25f, 0.5f};
  // The knob sits 14 right of and 10 above the centre of the base, about 17 away, so it looks
  // pushed. With its radius of 24 it reaches about 41, still inside the base's 50.
  auto& knob = widget(world, card, "StickKnob", {{0.5f, 0.5f}, {14, 18}, {48, 48}}).add<hm::Image>();
  knob.sprite = asset::kUiDisc;
  knob.color = {0.1f, 0.12f, 0.25f, 0.9f};
}

void swipe_picture(hm::World& world, hm::Object& card) {
  hm::Text& arrows = label(world, card, "SwipeArrows", {{0.5f, 0.5f}, {0, 8}, {240, 100}}, 56,
                           "\xE2\x86\x90 \xE2\x86\x91 \xE2\x86\x92");
  // The same colour as the joystick's knob, so the two pictures match.
  arrows.color = {0.1f, 0.12f, 0.25f, 0.9f};
}

void controls_panel(hm::World& world, hm::Object& canvas, hm::Ref<GUIController> gui, MenuObjects& out) {
  hm::Object& panel = filling(world, canvas, "Panel_Controls");
  // Black at 45 percent over the whole panel dims the menu behind the card.
  panel.add<hm::Image>().color = {0, 0, 0, 0.45f};
  hm::Object& card = backed(world, panel, "ControlsCard", {{0.5f, 0.5f}, {0, 0}, {680, 500}}, {0.1f, 0.13f, 0.26f, 0.95f});
  // Clear of the close button in the card's corner.
  label(world, card, "ControlsTitle", {{0.5f, 1}, {0, -24}, {520, 56}}, 32, "How do you want to steer?");
  // The cards are 300 wide and centred at -165 and 165, so they cover -315 to -15 and 15 to 315.
  // That leaves 30 between them and 25 to each edge of the 680 wide card.
  hm::Image& joystick = control_choice(world, card, "Controls_Joystick", -165, "JOYSTICK", "Drag the stick to run",
                                       "Controls_Joystick", &GUIController::Controls_Joystick, gui);
  joystick_picture(world, joystick.object());
  hm::Image& swipe = control_choice(world, card, "Controls_Swipe", 165, "SWIPE", "Swipe to turn, tap to stop",
                                    "Controls_Swipe", &GUIController::Controls_Swipe, gui);
  swipe_picture(world, swipe.object());
  button(world, card, "Choose_Level", {{0.5f, 0}, {0, 24}, {260, 80}}, "PLAY", 40, kGreen, "Choose_Level",
         calls(gui, {&GUIController::Choose_Level}))
      .add<ControlChoiceGate>();
  // The level tap that opened this hid the chooser and its back button: closing without a
  // choice goes back to the chooser, or the player would be left with nothing to tap.
  button(world, card, "Exit_Controls", {{1, 1}, {-12, -12}, {56, 56}}, "X", 30, kGrey, "Exit_Controls",
         calls(gui, {&GUIController::Exit_Controls, &GUIController::Open_ChooseLevel1}));
  // Tinted as the controller tints them, so the stored choice shows from the first view.
  const hm::Preferences& store = world.prefs();
  // Only the presence of a key counts. Should both be there, the joystick wins; with neither, both
  // cards keep the neutral tint and no choice is shown as made.
  if (store.has_key("Controls_Joystick")) {
    joystick.color = GUIController::kChosenTint;
    swipe.color = GUIController::kOtherTint;
  } else if (store.has_key("Controls_Swipe")) {
    swipe.color = GUIController::kChosenTint;
    joystick.color = GUIController::kOtherTint;
  }
  // Hidden as a whole once its parts are in place; activating the panel object alone brings them
  // all back.
  panel.set_active(false);
  out.panel_controls = &panel;
  out.controls_joystick = &joystick;
  out.controls_swipe = &swipe;
}

}  // namespace

// Fills the fields of out that belong to this interface; code that uses them has to run after this
// call.
void build_menu_gui(hm::World& world, const MenuConfig& config, hm::Ref<GUIController> gui, MenuObjects& out) {
  hm::Object& canvas = world.create("MenuCanvas");
  // Above the level chooser's canvas, which has 1, and below the best-run notice, which has 40.
  canvas.add<hm::Canvas>().sort_order = 2;
  start_panel(world, canvas, gui, out);
  points_display(world, canvas, out);
  back_buttons(world, canvas, gui, out);
  controls_panel(world, canvas, gui, out);
  // Takes the names from the same config as the level chooser, so both show a level under one
  // name. It gets the world and not this canvas as its place to build in.
  out.loading_screen = &build_loading_screen(world, config.level_names);
}

}  // namespace content::menu
