#include "content/level/level_gui.hpp"

#include <vector>

#include "ads/turn_off_banner_end_level.hpp"
#include "content/procedural/assets.hpp"
#include "content/loading_screen.hpp"
#include "content/level/points_burst.hpp"
#include "content/ui_pieces.hpp"
#include "control/camera_relative_control.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/script_hub.hpp"
#include "platform/core/world.hpp"
#include "platform/input/joystick.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/ui/button_shortcut.hpp"

namespace content {
namespace {

// Every screen shape the canvas can take is at least 720 × 600 reference pixels (its scaler's
// minimum): the layout below is made to fit that, corners and edges anchored, so wider or taller
// screens only spread it out.
constexpr float kEdge = 24;  // from the screen's edges to the controls and plates

// A translucent light disc with a dark caption, which reads over dark mazes and bright ones: the
// controls a thumb presses while running. They have keys of their own, so the keyboard focus
// passes them by and the arrows keep steering the runner.
hm::Object& round_button(hm::World& world, hm::Object& parent, const char* name, const Place& place,
                         const char* caption, std::string operation, std::function<void()> action,
                         const char* shortcut = nullptr) {
  ButtonLook look;
  look.sprite = asset::kUiDisc;
  look.color = {1, 1, 1, 0.6f};
  look.font_size = place.size.x > 140 ? 32 : 26;
  look.caption_color = {0.07f, 0.09f, 0.18f, 1};
  hm::Button& button = text_button(world, parent, name, place, caption, std::move(operation), std::move(action), look);
  button.keyboard_focus = false;
  if (shortcut) button.object().add<hm::ButtonShortcut>().shortcut = shortcut;
  return button.object();
}

// A card's backdrop: a rounded card, or a plain rectangle for one that fills the screen.
hm::Image& backdrop(hm::Object& o, hm::Color color, bool rounded = true) {
  if (rounded) return plate(o, color, 28);
  auto& image = o.add<hm::Image>();
  image.color = color;
  return image;
}

// When the end panel opens, the running controls go: nothing is left to steer, and the panel's
// own buttons are what a player reaches for.
class HideWhenOpened : public hm::Component {
public:
  std::vector<hm::Ref<hm::Object>> hidden;
  void on_first_frame() override {
    for (auto& o : hidden) {
      if (hm::Object* target = o.get()) target->set_active(false);
    }
  }
};

// The help path's button: a gold disc at the right edge, half way up, so it stays clear of the
// points plate above it (and the save notice under that) and of the jump and 180-degree buttons
// below at every screen shape. "PATH" names it; under that either the credits left or, when none
// is left and a video can be had, "GET" and "MORE!" on two lines. The scene controller fills the
// two labels and shows or hides the button.
void build_help_path_button(hm::World& world, hm::Object& hud, LevelGui& gui) {
  constexpr float kSide = 124;
  ButtonLook look;
  look.sprite = asset::kUiDisc;
  look.color = {1.0f, 0.82f, 0.2f, 0.85f};
  look.font_size = 24;
  look.caption_color = {0.07f, 0.09f, 0.18f, 1};
  hm::Button& button = text_button(world, hud, "HelpPathButton", {{1, 0.5f}, {-kEdge - 16, 0}, {kSide, kSide}}, "",
                                   "Hub_HelpPath_Button", call(*gui.hub, &game::ScriptHub::Hub_HelpPath_Button), look);
  button.keyboard_focus = false;
  hm::Object& o = button.object();
  const hm::Color ink = look.caption_color;
  label(world, o, "HelpPathTitle", {{0.5f, 0.5f}, {0, 30}, {kSide - 16, 30}}, 24, "PATH").color = ink;
  gui.help_path_left = &label(world, o, "HelpPathLeft_text", {{0.5f, 0.5f}, {0, -14}, {kSide - 16, 46}}, 38);
  gui.help_path_left->color = ink;
  gui.help_path_get_more = &label(world, o, "HelpPath_GetMore_text", {{0.5f, 0.5f}, {0, -18}, {kSide - 16, 60}}, 22);
  gui.help_path_get_more->color = {0.75f, 0.1f, 0.05f, 1};
  gui.help_path_button = &o;
}

// The offer of more help-path credits: a card over the dimmed maze with the controller's message,
// the video button and Close.
void build_help_path_panel(hm::World& world, hm::Object& canvas, LevelGui& gui) {
  game::ScriptHub& hub = *gui.hub;
  hm::Object& panel = filling(world, canvas, "Panel_HelpPath");
  backdrop(panel, {0, 0, 0, 0.45f}, false);
  hm::Object& card = widget(world, panel, "HelpPathCard", {{0.5f, 0.5f}, {0, 0}, {600, 480}});
  backdrop(card, {0.1f, 0.12f, 0.2f, 0.92f});
  label(world, card, "HelpPathPanelTitle", {{0.5f, 1.0f}, {0, -24}, {540, 64}}, 46, "<COLOR=YELLOW>Out of hints</COLOR>");
  gui.help_path_message = &label(world, card, "HelpPath_RewardedUnlocks_text", {{0.5f, 1.0f}, {0, -100}, {540, 130}}, 32);
  text_button(world, card, "ButtonHelpPathVideo", {{0.5f, 0}, {0, 132}, {380, 84}}, "Watch a video", "Hub_HelpPath_GetMore",
              call(hub, &game::ScriptHub::Hub_HelpPath_GetMore), {nullptr, {0.15f, 0.7f, 0.35f, 0.95f}, 36});
  text_button(world, card, "ButtonHelpPathClose", {{0.5f, 0}, {0, 30}, {260, 76}}, "Close", "Hub_HelpPath_ExitPanel",
              call(hub, &game::ScriptHub::Hub_HelpPath_ExitPanel));
  panel.set_active(false);
  gui.help_path_panel = &panel;
}

// The top row: pause and map at the left, the clock in the middle, the points at the right, each
// text on a plate of its own. The bottom row: the joystick at the left, the jump buttons of both
// modes at the right with the 180-degree button beside them; the help-path button at the right
// between the two rows.
void build_on_screen(hm::World& world, hm::Object& canvas, const LevelGuiLinks& links, LevelGui& gui) {
  game::ScriptHub& hub = *gui.hub;
  hm::Object& hud = filling(world, canvas, "OnScreen_GUI");
  gui.on_screen = &hud;

  gui.pause_button = &round_button(world, hud, "ButtonPause", {{0, 1}, {kEdge, -20}, {92, 92}}, "II", "Hub_GUI_pause",
                                   call(hub, &game::ScriptHub::Hub_GUI_pause));
  gui.map_button = &round_button(world, hud, "ButtonMap", {{0, 1}, {kEdge + 104, -20}, {92, 92}}, "MAP",
                                 "Hub_GUI_MapEnable", call(hub, &game::ScriptHub::Hub_GUI_MapEnable), "map");

  // The clock reads "0:00:00" (its digits are all as wide, up to "9:59:59"); the label is its own plate.
  gui.clock = &label(world, hud, "TimerText", {{0.5f, 1.0f}, {0, -24}, {228, 76}}, 46);
  plate(gui.clock->object());

  // The points: a plate with a gem mark at its left and the number in the rest of it.
  constexpr hm::Vec2 kPointsPlate{200, 76};  // room for four digits
  hm::Object& points_plate = widget(world, hud, "PointsPlate", {{1, 1}, {-kEdge, -24}, kPointsPlate});
  plate(points_plate);
  gui.points_burst = build_points_burst(world, points_plate);  // the gem mark and its burst
  gui.points = &label(world, hud, "PointsText", {{1, 1}, {-kEdge - 12, -30}, {kPointsPlate.x - 72, 64}}, 42, "0");
  gui.points->align = hm::TextAlign::Center;

  gui.joystick = &widget(world, hud, "Joystick_Obj", {{0, 0}, {kEdge + 16, kEdge + 16}, {250, 250}});
  gui.joystick->add<hm::Joystick>().joystick_name = "Movement";
  gui.jump_joy = &round_button(world, hud, "Jump_Joy", {{1, 0}, {-kEdge - 16, kEdge + 16}, {170, 170}}, "JUMP", "MoveJump",
                               call(*links.joystick, &game::UltimateController::MoveJump), "jump");
  gui.turn_button = &round_button(world, hud, "Joystick_180button", {{1, 0}, {-kEdge - 208, kEdge + 26}, {120, 120}}, "180",
                                  "Turn180degreeButtonIE",
                                  call(*links.joystick, &game::UltimateController::Turn180degreeButtonIE), "turn");
  build_help_path_button(world, hud, gui);
  gui.jump_swipe = &round_button(world, hud, "Jump_Swipe", {{1, 0}, {-kEdge - 16, kEdge + 16}, {170, 170}}, "JUMP", "JumpJS",
                                 call(*links.swipe, &game::CameraRelativeControl::JumpJS), "jump");
}

void build_pause_panel(hm::World& world, hm::Object& canvas, LevelGui& gui) {
  game::ScriptHub& hub = *gui.hub;
  hm::Object& panel = filling(world, canvas, "Panel_Pause");
  backdrop(panel, {0, 0, 0, 0.45f}, false);  // the frozen maze stays visible, dimmed
  hm::Object& card = widget(world, panel, "PauseCard", {{0.5f, 0.5f}, {0, 0}, {520, 400}});
  backdrop(card, {0.1f, 0.12f, 0.2f, 0.92f});
  label(world, card, "PauseTitle", {{0.5f, 1.0f}, {0, -30}, {460, 80}}, 60, "<COLOR=YELLOW>Paused</COLOR>");
  text_button(world, card, "ButtonResume", {{0.5f, 0.5f}, {0, -10}, {340, 84}}, "Resume", "Hub_Pause_Resume",
              call(hub, &game::ScriptHub::Hub_Pause_Resume), {nullptr, {0.15f, 0.7f, 0.35f, 0.95f}, 38});
  text_button(world, card, "ButtonMainMenu", {{0.5f, 0.5f}, {0, -120}, {340, 84}}, "Main menu", "Hub_Pause_MainMenu",
              call(hub, &game::ScriptHub::Hub_Pause_MainMenu));
  panel.set_active(false);
  gui.pause_panel = &panel;
}

void build_end_panel(hm::World& world, hm::Object& canvas, const LevelGuiLinks& links, LevelGui& gui) {
  game::ScriptHub& hub = *gui.hub;
  hm::Object& panel = widget(world, canvas, "EndLevelPanel", {{0.5f, 0.5f}, {0, 0}, {640, 560}});
  backdrop(panel, {0.1f, 0.12f, 0.2f, 0.92f});
  label(world, panel, "EndTitle", {{0.5f, 1.0f}, {0, -20}, {580, 64}}, 46, "<COLOR=YELLOW>Level complete!</COLOR>");
  // Three stars in squares of kStar; the glow of each earned star sits behind its star, so the
  // glows go first.
  constexpr float kStar = 110;
  hm::Object& effects = widget(world, panel, "StarEffects", {{0.5f, 1.0f}, {0, -92}, {kStar * 3, kStar}});
  for (int i = 0; i < 3; ++i) {
    static const char* names[] = {"StarEffect1", "StarEffect2", "StarEffect3"};
    hm::Object& effect =
        widget(world, effects, names[i], {{0.5f, 0.5f}, {kStar * static_cast<float>(i - 1), 0}, {kStar * 1.25f, kStar * 1.25f}});
    auto& glow = effect.add<hm::Image>();
    glow.color = {1, 0.85f, 0.2f, 0.3f};
    glow.corner_radius = kStar;    // round: at most half the side
    glow.feather = kStar * 0.45f;  // and soft, a halo rather than a disc
    effect.set_active(false);
    gui.star_effects[i] = &effect;
  }
  hm::Object& stars = widget(world, panel, "Stars", {{0.5f, 1.0f}, {0, -92}, {kStar * 3, kStar}});
  gui.stars = &stars.add<hm::Image>();
  gui.stars->sprite = asset::kStars[0];
  auto row = [&](const char* caption_name, const char* caption, const char* value_name, float y) {
    label(world, panel, caption_name, {{0.5f, 1.0f}, {-140, y}, {260, 46}}, 30, caption).color = {0.78f, 0.82f, 0.92f, 1};
    return &label(world, panel, value_name, {{0.5f, 1.0f}, {140, y}, {260, 46}}, 34);
  };
  gui.your_time = row("YourTimeCaption", "Your time", "YourTimeText", -220);
  gui.best_time = row("BestTimeCaption", "Best time", "BestTimeText", -274);
  gui.gems = row("GemsCaption", "Points", "GemsText", -328);

  // Next level on the right where there is one; the menu alone sits in the middle otherwise.
  const float menu_x = links.last_level ? 0 : -145;
  gui.menu_button = &text_button(world, panel, "ButtonEndMenu", {{0.5f, 0}, {menu_x, 36}, {250, 84}}, "Menu",
                                 "Hub_End_ExitToMainMenu", call(hub, &game::ScriptHub::Hub_End_ExitToMainMenu))
                         .object();
  if (!links.last_level) {
    gui.next_level_button = &text_button(world, panel, "ButtonNextLevel", {{0.5f, 0}, {145, 36}, {250, 84}},
                                         "Next level", "Hub_End_PlayNextLevel",
                                         call(hub, &game::ScriptHub::Hub_End_PlayNextLevel),
                                         {nullptr, {0.15f, 0.7f, 0.35f, 0.95f}, 34})
                                 .object();
  }
  panel.add<game::turnOffBannerEndLevel>();
  panel.add<HideWhenOpened>().hidden = {gui.on_screen};
  panel.set_active(false);
  gui.end_panel = &panel;
}

// A notice under the clock while progress cannot be saved, saying why (the store logs the
// failure itself, once). Its panel shows only while there is something to say.
class SaveProblemNotice : public hm::Component {
public:
  hm::Object* panel = nullptr;
  hm::Text* text = nullptr;

  void on_frame() override {
    const auto problem = prefs().save_problem();
    std::string shown = problem ? "Progress cannot be saved: " + *problem : std::string();
    if (text->text != shown) text->text = std::move(shown);
    if (panel->active_self() != problem.has_value()) panel->set_active(problem.has_value());
  }
};

void build_save_problem_notice(hm::World& world, hm::Object& canvas) {
  // Across the screen below the top row, so a long reason has all the width there is.
  hm::Object& panel = world.create("SaveProblemPanel", &canvas);
  auto& place = panel.add<hm::RectLayout>();
  place.anchor_min = {0, 1};
  place.anchor_max = {1, 1};
  place.pivot = {0.5f, 1};
  place.offset = {0, -134};
  place.size = {-2 * kEdge, 76};
  backdrop(panel, {0.35f, 0.05f, 0.05f, 0.85f});
  auto& notice = canvas.add<SaveProblemNotice>();
  notice.panel = &panel;
  hm::Object& text = filling(world, panel, "SaveProblemText");
  text.get<hm::RectLayout>()->size = {-32, -8};
  notice.text = &text.add<hm::Text>();
  notice.text->font_size = 22;
  notice.text->bold = true;
  notice.text->rich = false;
  panel.set_active(false);
}

}  // namespace

LevelGui build_level_gui(hm::World& world, const LevelGuiLinks& links) {
  LevelGui gui;
  hm::Object& canvas = world.create("Canvas");
  canvas.add<hm::Canvas>();
  gui.canvas = &canvas;
  gui.hub = &canvas.add<game::ScriptHub>();
  build_on_screen(world, canvas, links, gui);
  // Outside OnScreen_GUI: the map view hides that and shows this.
  hm::Button& map_off = text_button(world, canvas, "ButtonMap_Off", {{0, 1}, {kEdge, -20}, {240, 84}}, "Close map",
                                    "Hub_GUI_MapDisable", call(*gui.hub, &game::ScriptHub::Hub_GUI_MapDisable));
  map_off.keyboard_focus = false;
  map_off.object().add<hm::ButtonShortcut>().shortcut = "map";
  map_off.object().set_active(false);
  gui.map_off_button = &map_off.object();
  build_help_path_panel(world, canvas, gui);
  build_pause_panel(world, canvas, gui);
  build_end_panel(world, canvas, links, gui);
  build_save_problem_notice(world, canvas);
  gui.loading_screen = &build_loading_screen(world);
  return gui;
}

}  // namespace content
