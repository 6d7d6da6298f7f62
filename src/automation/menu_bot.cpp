#include "automation/menu_bot.hpp"

#include <optional>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/touch_targets.hpp"
#include "platform/services/consent.hpp"
#include "platform/ui/interface_input.hpp"

namespace automation {

MenuBot::MenuBot(int level_index) : level_object_("L" + std::to_string(level_index)) {}

void MenuBot::drive(hm::World& world) {
  if (step_ == Step::Done) return;
  if (scene_ < 0) scene_ = world.active_scene_index();
  // The level is loading or there: the menu is done with.
  if (world.loading() || world.active_scene_index() != scene_) {
    step_ = Step::Done;
    return;
  }
  if (settle_ > 0) {
    --settle_;
    return;
  }
  // The consent check of the start comes first: a tap while the dialog comes up would be lost
  // under it. The dialog of a fresh install the bot accepts all, as a player in a hurry does, and
  // goes on where it was once the dialog has gone.
  hm::Consent& consent = hm::consent(world);
  if (consent.has_backend() && consent.status() == hm::ConsentStatus::Unknown) {
    waiting("the consent check", "the consent service has not answered yet");
    return;
  }
  if (consent.form_showing()) {
    std::string why;
    if (hm::button_centre(world, kConsentButton, why)) {
      tap_button(world, kConsentButton);
      hm::log::info("bot: accepts the consent dialog");
    } else {
      waiting(std::string("button \"") + kConsentButton + "\"", why);
    }
    return;
  }
  switch (step_) {
    case Step::Play:
      if (tap_button(world, "Play_Button")) step_ = Step::Level;
      break;
    case Step::Level:
      if (tap_object(world, level_object_)) step_ = Step::Controls;
      break;
    case Step::Controls: {
      // Asked only while no control mode is stored; otherwise the level loads by itself.
      std::string why;
      if (hm::button_centre(world, "Controls_Joystick", why) && tap_button(world, "Controls_Joystick")) {
        step_ = Step::ChooseLevel;
      }
      break;
    }
    case Step::ChooseLevel:
      if (tap_button(world, "Choose_Level")) step_ = Step::Done;
      break;
    case Step::Done:
      break;
  }
}

bool MenuBot::tap_button(hm::World& world, const char* name) {
  std::string why;
  const std::optional<hm::Vec2> centre = hm::button_centre(world, name, why);
  if (!centre) {
    waiting(std::string("button \"") + name + "\"", why);
    return false;
  }
  hm::interface_input(world).tap(*centre);
  settle_ = kSettleFrames;
  waited_ = 0;
  told_ = false;
  return true;
}

bool MenuBot::tap_object(hm::World& world, const std::string& name) {
  std::string why;
  const std::optional<hm::Vec2> point = hm::screen_point_of(world, name, why);
  if (!point) {
    waiting("\"" + name + "\"", why);
    return false;
  }
  hm::interface_input(world).tap(*point);
  settle_ = kSettleFrames;
  waited_ = 0;
  told_ = false;
  return true;
}

void MenuBot::waiting(const std::string& what, const std::string& why) {
  if (++waited_ < kPatienceFrames || told_) return;
  told_ = true;
  hm::log::warning("the menu bot is still waiting for " + what + " to be touchable: " + why);
}

}  // namespace automation
