#include "content/level/level_gui.hpp"

#include <vector>

#include "ads/turn_off_banner_end_level.hpp"
#include "content/procedural/assets.hpp"
#include "content/loading_screen.hpp"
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

// A translucent disc with a caption: the controls a thumb presses while running. They have keys
// of their own, so the keyboard focus passes them by and the arrows keep steering the runner.
hm::Object& round_button(hm::World& world, hm::Object& parent, const char* name, const Place& place,
                         const char* caption, std::string operation, std::function<void()> action,
                         const char* shortcut = nullptr) {
  ButtonLook look;
  look.sprite = asset::kUiDisc;
  look.color = {1, 1, 1, 0.55f};
  look.font_size = place.size.x > 140 ? 30 : 26;
  hm::Button& button = text_button(world, parent, name, place, caption, std::move(operation), std::move(action), look);
  button.keyboard_focus = false;
  if (shortcut) button.object().add<hm::ButtonShortcut>().shortcut = shortcut;
  return button.object();
}

// A card's backdrop: the rounded panel sprite, or a plain rectangle for one that fills the screen.
hm::Image& backdrop(hm::Object& o, hm::Color color, bool rounded = true) {
  auto& image = o.add<hm::Image>();
  if (rounded) image.sprite = asset::kUiPanel;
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

void build_on_screen(hm::World& world, hm::Object& canvas, const LevelGuiLinks& links, LevelGui& gui) {
  game::ScriptHub& hub = *gui.hub;
  hm::Object& hud = filling(world, canvas, "OnScreen_GUI");
  gui.on_screen = &hud;
  gui.clock = &label(world, hud, "TimerText", {{0.5f, 1.0f}, {0, -20}, {320, 64}}, 52);
  gui.points = &label(world, hud, "PointsText", {{1.0f, 1.0f}, {-30, -20}, {220, 64}}, 52, "0");
  gui.points->align = hm::TextAlign::Right;

  gui.pause_button = &round_button(world, hud, "ButtonPause", {{0, 1}, {30, -20}, {96, 96}}, "II", "Hub_GUI_pause",
                                   call(hub, &game::ScriptHub::Hub_GUI_pause));
  gui.map_button = &round_button(world, hud, "ButtonMap", {{0, 1}, {146, -20}, {96, 96}}, "MAP", "Hub_GUI_MapEnable",
                                 call(hub, &game::ScriptHub::Hub_GUI_MapEnable), "map");

  gui.joystick = &widget(world, hud, "Joystick_Obj", {{0, 0}, {60, 60}, {260, 260}});
  gui.joystick->add<hm::Joystick>().joystick_name = "Movement";
  gui.jump_joy = &round_button(world, hud, "Jump_Joy", {{1, 0}, {-60, 60}, {170, 170}}, "JUMP", "MoveJump",
                               call(*links.joystick, &game::UltimateController::MoveJump), "jump");
  gui.turn_button = &round_button(world, hud, "Joystick_180button", {{1, 0}, {-250, 60}, {120, 120}}, "180",
                                  "Turn180degreeButtonIE",
                                  call(*links.joystick, &game::UltimateController::Turn180degreeButtonIE), "turn");
  gui.jump_swipe = &round_button(world, hud, "Jump_Swipe", {{1, 0}, {-60, 60}, {170, 170}}, "JUMP", "JumpJS",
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
  backdrop(panel, {0.1f, 0.12f, 0.2f, 0.9f});
  label(world, panel, "EndTitle", {{0.5f, 1.0f}, {0, -20}, {560, 60}}, 46, "<COLOR=YELLOW>Level complete!</COLOR>");
  // The glow of each earned star sits behind its star, so it goes first.
  hm::Object& effects = widget(world, panel, "StarEffects", {{0.5f, 1.0f}, {0, -90}, {300, 90}});
  for (int i = 0; i < 3; ++i) {
    static const char* names[] = {"StarEffect1", "StarEffect2", "StarEffect3"};
    hm::Object& effect = widget(world, effects, names[i], {{0.5f, 0.5f}, {100.0f * static_cast<float>(i - 1), 0}, {110, 110}});
    auto& glow = effect.add<hm::Image>();
    glow.sprite = asset::kUiDisc;
    glow.color = {1, 0.85f, 0.2f, 0.35f};
    effect.set_active(false);
    gui.star_effects[i] = &effect;
  }
  hm::Object& stars = widget(world, panel, "Stars", {{0.5f, 1.0f}, {0, -90}, {300, 90}});
  gui.stars = &stars.add<hm::Image>();
  gui.stars->sprite = asset::kStars[0];
  auto row = [&](const char* caption_name, const char* caption, const char* value_name, float y) {
    label(world, panel, caption_name, {{0.5f, 1.0f}, {-140, y}, {260, 44}}, 30, caption);
    return &label(world, panel, value_name, {{0.5f, 1.0f}, {140, y}, {260, 44}}, 34);
  };
  gui.your_time = row("YourTimeCaption", "Your time", "YourTimeText", -200);
  gui.best_time = row("BestTimeCaption", "Best time", "BestTimeText", -256);
  gui.gems = row("GemsCaption", "Points", "GemsText", -312);

  // Next level on the right where there is one; the menu alone sits in the middle otherwise.
  const float menu_x = links.last_level ? 0 : -145;
  gui.menu_button = &text_button(world, panel, "ButtonEndMenu", {{0.5f, 0}, {menu_x, 40}, {250, 84}}, "Menu",
                                 "Hub_End_ExitToMainMenu", call(hub, &game::ScriptHub::Hub_End_ExitToMainMenu))
                         .object();
  if (!links.last_level) {
    gui.next_level_button = &text_button(world, panel, "ButtonNextLevel", {{0.5f, 0}, {145, 40}, {250, 84}},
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
  hm::Object& panel = widget(world, canvas, "SaveProblemPanel", {{0.5f, 1.0f}, {0, -104}, {980, 76}});
  backdrop(panel, {0.35f, 0.05f, 0.05f, 0.8f});
  auto& notice = canvas.add<SaveProblemNotice>();
  notice.panel = &panel;
  notice.text = &label(world, panel, "SaveProblemText", {{0.5f, 0.5f}, {0, 0}, {940, 68}}, 22);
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
  hm::Button& map_off = text_button(world, canvas, "ButtonMap_Off", {{0, 1}, {30, -20}, {240, 84}}, "Close map",
                                    "Hub_GUI_MapDisable", call(*gui.hub, &game::ScriptHub::Hub_GUI_MapDisable));
  map_off.keyboard_focus = false;
  map_off.object().add<hm::ButtonShortcut>().shortcut = "map";
  map_off.object().set_active(false);
  gui.map_off_button = &map_off.object();
  build_pause_panel(world, canvas, gui);
  build_end_panel(world, canvas, links, gui);
  build_save_problem_notice(world, canvas);
  gui.loading_screen = &build_loading_screen(world);
  return gui;
}

}  // namespace content
