#include "content/level/level_gui.hpp"

#include "content/procedural/assets.hpp"
#include "content/ui_pieces.hpp"
#include "platform/core/world.hpp"
#include "platform/input/joystick.hpp"
#include "platform/prefs/preferences.hpp"

namespace content {
namespace {

hm::Object& round_button(hm::World& world, hm::Object& parent, const char* name, const Place& place,
                         const char* caption) {
  hm::Object& o = widget(world, parent, name, place);
  auto& image = o.add<hm::Image>();
  image.sprite = asset::kUiDisc;
  image.color = {1, 1, 1, 0.55f};
  o.add<hm::Button>();
  label(world, o, "Caption", {{0.5f, 0.5f}, {0, 0}, place.size}, 30, caption);
  return o;
}

void build_end_panel(hm::World& world, hm::Object& canvas, LevelGui& gui) {
  hm::Object& panel = widget(world, canvas, "EndLevelPanel", {{0.5f, 0.5f}, {0, 0}, {620, 440}});
  auto& backdrop = panel.add<hm::Image>();
  backdrop.sprite = asset::kUiPanel;
  backdrop.color = {0.1f, 0.12f, 0.2f, 0.85f};
  label(world, panel, "EndTitle", {{0.5f, 1.0f}, {0, -20}, {560, 60}}, 46, "<COLOR=YELLOW>Level complete!</COLOR>");
  hm::Object& stars = widget(world, panel, "Stars", {{0.5f, 1.0f}, {0, -100}, {300, 90}});
  gui.stars = &stars.add<hm::Image>();
  gui.stars->sprite = asset::kStars[0];
  for (int i = 0; i < 3; ++i) {
    static const char* names[] = {"StarEffect1", "StarEffect2", "StarEffect3"};
    hm::Object& effect = widget(world, stars, names[i], {{0.17f + 0.33f * static_cast<float>(i), 0.5f}, {0, 0}, {110, 110}});
    auto& glow = effect.add<hm::Image>();
    glow.sprite = asset::kUiDisc;
    glow.color = {1, 0.85f, 0.2f, 0.35f};
    effect.set_active(false);
    gui.star_effects[i] = &effect;
  }
  label(world, panel, "YourTimeCaption", {{0.27f, 0.5f}, {0, 0}, {240, 44}}, 30, "Your time");
  gui.your_time = &label(world, panel, "YourTimeText", {{0.73f, 0.5f}, {0, 0}, {240, 44}}, 34);
  label(world, panel, "BestTimeCaption", {{0.27f, 0.5f}, {0, -56}, {240, 44}}, 30, "Best time");
  gui.best_time = &label(world, panel, "BestTimeText", {{0.73f, 0.5f}, {0, -56}, {240, 44}}, 34);
  label(world, panel, "GemsCaption", {{0.27f, 0.5f}, {0, -112}, {240, 44}}, 30, "Points");
  gui.gems = &label(world, panel, "GemsText", {{0.73f, 0.5f}, {0, -112}, {240, 44}}, 34);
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
  auto& backdrop = panel.add<hm::Image>();
  backdrop.sprite = asset::kUiPanel;
  backdrop.color = {0.35f, 0.05f, 0.05f, 0.8f};
  auto& notice = canvas.add<SaveProblemNotice>();
  notice.panel = &panel;
  notice.text = &label(world, panel, "SaveProblemText", {{0.5f, 0.5f}, {0, 0}, {940, 68}}, 22);
  notice.text->rich = false;
  panel.set_active(false);
}

}  // namespace

LevelGui build_level_gui(hm::World& world) {
  LevelGui gui;
  hm::Object& canvas = world.create("Canvas");
  canvas.add<hm::Canvas>();
  gui.clock = &label(world, canvas, "TimerText", {{0.5f, 1.0f}, {0, -20}, {320, 64}}, 52);
  gui.points = &label(world, canvas, "PointsText", {{1.0f, 1.0f}, {-30, -20}, {220, 64}}, 52, "0");
  gui.points->align = hm::TextAlign::Right;

  gui.joystick = &widget(world, canvas, "Joystick_Obj", {{0, 0}, {60, 60}, {260, 260}});
  gui.joystick->add<hm::Joystick>().joystick_name = "Movement";
  gui.jump_button = &round_button(world, canvas, "Jump_Joy", {{1, 0}, {-60, 60}, {170, 170}}, "JUMP");
  gui.turn_button = &round_button(world, canvas, "Joystick_180button", {{1, 0}, {-250, 60}, {120, 120}}, "180");
  build_end_panel(world, canvas, gui);
  build_save_problem_notice(world, canvas);
  return gui;
}

}  // namespace content
