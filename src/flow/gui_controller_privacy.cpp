// Consent and the privacy panel: recording consent with the player's choices, the consent
// status report at the first Play, the privacy panel with its three policy links, and the two
// privacy toggles (personalised ads, analytics) behind the settings panel's checkboxes.
#include <optional>

#include "flow/gui_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/consent.hpp"
#include "platform/services/url_opener.hpp"
#include "services/analytics_events.hpp"
#include "services/cmp.hpp"
#include "services/firebase_init_bfr.hpp"
#include "services/gdpr_boot.hpp"
#include "services/privacy_choices.hpp"
#include "services/splash_screen.hpp"

namespace game {
namespace {

constexpr const char* kCheckRegionKey = "CheckRegionOnce";
constexpr const char* kPolicyOpenedKey = "PP";

// A checkbox is a pair of objects of which one shows.
void show_box(const hm::Ref<hm::Object>& checked, const hm::Ref<hm::Object>& unchecked, bool on) {
  hm::set_active(checked, on);
  hm::set_active(unchecked, !on);
}

// What consent grants: the choices the consent form reports; both off after a failed consent
// flow (until the player turns them on); both on where the service reports no choices (no form
// was needed).
hm::ConsentChoices granted_choices(hm::World& world) {
  if (CMP::consentFailed) return {false, false};
  if (const std::optional<hm::ConsentChoices> chosen = hm::consent(world).choices()) return *chosen;
  return {true, true};
}

void open_policy(hm::World& world, const char* setting) { hm::url_opener(world).open(hm::settings(world).text(setting)); }

}  // namespace

void GUIController::Open_GDPR_Panel() {
  if (!prefs().has_key(kConsentKey)) Accept_GDPR();
}

void GUIController::Accept_GDPR() {
  prefs().set_string(kConsentKey, kConsentCode);
  if (splash_screen* splash = splash_screen::Instance->get()) splash->Start_Splash_Screen();
  const hm::ConsentChoices chosen = granted_choices(world());
  prefs().set_int(kPersonalAdsKey, chosen.personalised_ads ? 1 : 0);
  prefs().set_int(kAnalyticsChoiceKey, chosen.analytics ? 1 : 0);
  show_box(pp_ads_checked, pp_ads_unchecked, chosen.personalised_ads);
  show_box(pp_anal_checked, pp_anal_unchecked, chosen.analytics);
  apply_personal_ads_choice(world(), chosen.personalised_ads);
  apply_analytics_choice(world(), chosen.analytics);
  if (GDPRboot* gate = GDPRboot::Instance->get()) gate->Enable_SDKs_After_GDPR_Accept();
}

void GUIController::Firebase_Check_Region() {
  if (!firebase_init_bfr::isFirebaseInit || prefs().has_key(kCheckRegionKey)) return;
  log_event(world(), std::string("cmp_status_") + hm::consent_status_name(hm::consent(world()).status()));
  prefs().set_string(kCheckRegionKey, "cro");
}

void GUIController::Open_PP_Panel() {
  hm::set_active(ppPanel, true);
  log_event(world(), "panel_pr");
}

void GUIController::Exit_PP_Panel() { hm::set_active(ppPanel, false); }

// Each disable logs its event while collection is still on, each enable once it is on again.
void GUIController::PP_Ads_Disable() {
  log_event(world(), "gdpr_ads_disabled");
  show_box(pp_ads_checked, pp_ads_unchecked, false);
  prefs().set_int(kPersonalAdsKey, 0);
  apply_personal_ads_choice(world(), false);
  hm::consent(world()).note_choices({false, prefs().get_int(kAnalyticsChoiceKey, 0) == 1});
}

void GUIController::PP_Ads_Enable() {
  show_box(pp_ads_checked, pp_ads_unchecked, true);
  prefs().set_int(kPersonalAdsKey, 1);
  apply_personal_ads_choice(world(), true);
  hm::consent(world()).note_choices({true, prefs().get_int(kAnalyticsChoiceKey, 0) == 1});
  log_event(world(), "gdpr_ads_enabled");
}

void GUIController::PP_Anal_Disable() {
  log_event(world(), "gdpr_analytics_disabled");
  show_box(pp_anal_checked, pp_anal_unchecked, false);
  prefs().set_int(kAnalyticsChoiceKey, 0);
  apply_analytics_choice(world(), false);
  hm::consent(world()).note_choices({prefs().get_int(kPersonalAdsKey, 0) == 1, false});
}

void GUIController::PP_Anal_Enable() {
  show_box(pp_anal_checked, pp_anal_unchecked, true);
  prefs().set_int(kAnalyticsChoiceKey, 1);
  apply_analytics_choice(world(), true);
  hm::consent(world()).note_choices({prefs().get_int(kPersonalAdsKey, 0) == 1, true});
  log_event(world(), "gdpr_analytics_enabled");
}

void GUIController::PP_GDPR() {
  open_policy(world(), "urls.privacy_policy");
  log_event(world(), "gdpr_privacypolicy");
}

void GUIController::Open_PP_tavoro() {
  open_policy(world(), "urls.privacy_policy");
  prefs().set_string(kPolicyOpenedKey, "ppp");
}

void GUIController::PP_GDPR_ADS() {
  open_policy(world(), "urls.privacy_policy_ads");
  log_event(world(), "gdpr_privacypolicy_ads");
}

void GUIController::PP_GDPR_ADS_ANALYTICS() {
  open_policy(world(), "urls.privacy_policy_analytics");
  log_event(world(), "gdpr_privacypolicy_analytics");
}

}  // namespace game
