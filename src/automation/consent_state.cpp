/*
 * Gathers the consent service's record, the stored preference keys and the splash screen's flags
 * into one JSON object for the state dump. What the service reports and what the game stored are
 * listed separately, so a dump can show them disagreeing.
 */
#include "automation/consent_state.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/consent.hpp"
#include "services/cmp.hpp"
#include "services/privacy_choices.hpp"
#include "services/splash_screen.hpp"

namespace automation {
namespace {

nlohmann::ordered_json error_of(const std::optional<std::string>& e) { return e ? nlohmann::ordered_json(*e) : nullptr; }

// Asks has_key() first so that a stored 0 prints as 0 and a missing key as null; the number alone
// could not tell a refusal from no answer.
nlohmann::ordered_json int_key(const hm::Preferences& store, const char* key) {
  return store.has_key(key) ? nlohmann::ordered_json(store.get_int(key)) : nullptr;
}

}  // namespace

nlohmann::ordered_json consent_state(hm::World& world) {
  hm::Consent& c = hm::consent(world);
  const hm::ConsentRecord& r = c.record();
  const hm::Preferences& store = world.prefs();
  nlohmann::ordered_json out;
  out["status"] = hm::consent_status_name(c.status());
  out["can_request_ads"] = c.can_request_ads();
  out["dialog"] = c.form_showing();
  // Null stands for the whole group, so a reader must test `choices` before looking inside it.
  if (const auto chosen = c.choices()) {
    out["choices"] = {{"personalised_ads", chosen->personalised_ads}, {"analytics", chosen->analytics}};
  } else {
    out["choices"] = nullptr;
  }
  out["recorded"] = {{"GDPR_Accept", store.has_key(game::kConsentKey)},
                     {"GDPR_PersonalAds", int_key(store, game::kPersonalAdsKey)},
                     {"GDPR_Analytics", int_key(store, game::kAnalyticsChoiceKey)}};
  out["updates"] = r.updates;
  out["forms"] = r.forms;
  out["privacy_forms"] = r.privacy_forms;
  out["errors"] = {{"update", error_of(r.update_error)}, {"form", error_of(r.form_error)}, {"privacy", error_of(r.privacy_error)}};
  // The casts hand the JSON library a plain bool, here and for the splash flags below.
  out["cmp_checked"] = static_cast<bool>(game::CMP::isCMPchecked);
  out["consent_failed"] = static_cast<bool>(game::CMP::consentFailed);
  // Stays false unless the whole chain holds: a splash instance exists, it has a picture, and that
  // picture is active in the hierarchy. Either pointer may be null.
  bool showing = false;
  if (game::splash_screen* splash = game::splash_screen::Instance->get()) {
    const hm::Object* picture = splash->fakeSplash.get();
    showing = picture && picture->active_in_hierarchy();
  }
  out["splash"] = {{"shown", static_cast<bool>(game::splash_screen::splashscreenShown)},
                   {"done", static_cast<bool>(game::splash_screen::normalSplashDone)},
                   {"showing", showing}};
  return out;
}

}  // namespace automation
