/*
 * Checks the consent status once, on the first frame, to decide whether the button stays visible.
 * A press opens the options form, and its callback either logs the error or passes the world to
 * apply_reported_choices.
 */
#include "services/cmp_button.hpp"

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/services/consent.hpp"
#include "services/cmp.hpp"

namespace game {

void CMP_Button::on_first_frame() {
  if (_privacyButton && hm::consent(world()).status() == hm::ConsentStatus::NotRequired) {
    hm::set_active(_privacyButton, false);
  }
}

void CMP_Button::ShowPrivacyOptionsForm() {
  hm::World& w = world();
  hm::consent(w).show_privacy_options_form([&w](std::optional<hm::ConsentError> error) {
    if (error) {
      hm::log::error("Error showing privacy options form with error: " + error->message);
      return;
    }
    apply_reported_choices(w);
  });
}

}  // namespace game
