#include "content/menu/menu_modal.hpp"

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/keyboard_target.hpp"
#include "platform/ui/widgets.hpp"

namespace content::menu {
namespace {

// While its panel is open, the keyboard and gamepad focus stays on the panel: every other
// button and 3D target of the scene is taken out of the focus, and put back when it closes.
// Otherwise the arrows would reach the menu's buttons under the dimming, and Enter would press
// them (the start view's Play holds the focus first). What survives scene loads (the ad
// network's cards, which show over the panel) keeps its focus.
class ModalFocus : public hm::Component {
public:
  void on_enable() override {
    for (const auto& o : world().objects()) {
      if (o.get() == &object() || within(*o) || o->survives_scene_load()) continue;
      if (auto* button = o->get<hm::Button>(); button && button->keyboard_focus) {
        button->keyboard_focus = false;
        buttons_.emplace_back(button);
      }
    }
    for (hm::KeyboardTarget* target : hm::keyboard_targets(world())) {
      target->set_enabled(false);
      targets_.emplace_back(target);
    }
  }
  void on_disable() override {
    for (auto& b : buttons_) {
      if (hm::Button* button = b.get()) button->keyboard_focus = true;
    }
    for (auto& t : targets_) {
      if (hm::KeyboardTarget* target = t.get()) target->set_enabled(true);
    }
    buttons_.clear();
    targets_.clear();
  }

private:
  bool within(const hm::Object& o) const {
    for (const hm::Object* p = o.parent(); p; p = p->parent()) {
      if (p == &object()) return true;
    }
    return false;
  }
  std::vector<hm::Ref<hm::Button>> buttons_;
  std::vector<hm::Ref<hm::KeyboardTarget>> targets_;
};

}  // namespace

// A panel filling the canvas with the menu dimmed under it, and its card in the middle.
hm::Object& modal(hm::World& world, hm::Object& canvas, const char* name, const char* card_name, hm::Vec2 card_size,
                  hm::Object** card) {
  hm::Object& panel = filling(world, canvas, name);
  panel.add<hm::Image>().color = kModalDim;
  // A button that cannot be pressed, over the whole screen under the card: the top-most button
  // takes a tap, so one outside the card's own buttons stops here instead of pressing a menu
  // button under the dimming.
  auto& backdrop = panel.add<hm::Button>();
  backdrop.interactable = false;
  backdrop.keyboard_focus = false;
  panel.add<ModalFocus>();
  *card = &widget(world, panel, card_name, {{0.5f, 0.5f}, {0, 0}, card_size});
  plate(**card, kModalCard, 28);
  return panel;
}


}  // namespace content::menu
