/*
 * Runs the consent service's update and form one after the other, each started from the callback
 * of the step before, and ends in the scene controller. A first consent or a failure goes to
 * Open_GDPR_Panel, while consent already in the store goes to apply_reported_choices, which
 * compares the reported choices with the stored ones.
 */
#include "services/cmp.hpp"

#include "flow/gui_controller.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/consent.hpp"
#include "services/privacy_choices.hpp"

namespace game {
namespace {

// The scene that asked may have gone by the time the service answers: the current controller
// records consent, if there is one.
void open_gdpr_panel() {
  if (GUIController* gui = GUIController::Instance->get()) gui->Open_GDPR_Panel();
}

void failed(const char* what, const hm::ConsentError& error) {
  hm::log::error(std::string("consent: ") + what + " failed (" + std::to_string(error.code) + "): " + error.message +
                 "; play goes on with personalised ads and analytics off");
  // Set before the panel opens, so code run by Open_GDPR_Panel already sees the failure.
  CMP::consentFailed = true;
  open_gdpr_panel();
}

}  // namespace

void apply_reported_choices(hm::World& world) {
  const std::optional<hm::ConsentChoices> chosen = hm::consent(world).choices();
  GUIController* gui = GUIController::Instance->get();
  if (!chosen || !gui) return;
  hm::Preferences& store = world.prefs();
  // A missing key counts as different, so a first report is applied even when the choice is off.
  auto differs = [&](const char* key, bool on) { return !store.has_key(key) || (store.get_int(key, 0) == 1) != on; };
  if (differs(kPersonalAdsKey, chosen->personalised_ads)) {
    chosen->personalised_ads ? gui->PP_Ads_Enable() : gui->PP_Ads_Disable();
  }
  if (differs(kAnalyticsChoiceKey, chosen->analytics)) {
    chosen->analytics ? gui->PP_Anal_Enable() : gui->PP_Anal_Disable();
  }
}

void CMP::on_first_frame() {
  if (isCMPchecked) return;
  hm::World& w = world();
  // The callbacks capture the world and not this component, which may be gone when they run.
  hm::consent(w).request_consent_info_update({.tag_for_under_age_of_consent = false}, [&w](std::optional<hm::ConsentError> error) {
    if (error) return failed("the consent information update", *error);
    hm::consent(w).load_and_show_consent_form_if_required([&w](std::optional<hm::ConsentError> form_error) {
      if (form_error) return failed("the consent form", *form_error);
      if (!hm::consent(w).can_request_ads()) return;
      // Consent recorded at an earlier start: the form shown again may have changed the choices.
      if (w.prefs().has_key(kConsentKey)) return apply_reported_choices(w);
      open_gdpr_panel();
    });
  });
  isCMPchecked = true;
}

}  // namespace game
