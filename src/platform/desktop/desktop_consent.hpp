#pragma once
// The desktop consent service: our own in-game consent dialog, in the window and headless alike
// (the same widgets, so scripts click through it by name).
//
// Consent is required where the region says so ("eea"); elsewhere ("other") it is not, the
// status is NotRequired and no form is shown. Where it is required, the first update finds the
// status Required and the consent form is the dialog: a title, what is asked, two toggles
// (personalised ads, analytics and crash reports; both off until the player turns them on) and
// three ways out: accept with the toggles as set ("consent_accept"), accept all
// ("consent_accept_all") or continue with both off ("consent_reject"), with a link to the
// privacy policy ("consent_privacy_policy"). The answer is kept in the data folder
// (consent-choices.json) so a later start finds the status Obtained and asks no more; without a
// folder it is kept for the run only. The privacy-options form is the same dialog starting from
// the current choices, with a close button ("consent_close") that changes nothing.
//
// While the dialog is up it takes the whole input (the screen cover "consent" and a full-screen
// backdrop button): only its own buttons answer, the keyboard focus included.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/fwd.hpp"
#include "platform/services/consent.hpp"

namespace hm {

class Settings;

struct DesktopConsentSettings {
  bool required = true;                // the region needs consent ("eea")
  std::filesystem::path folder;        // where the answer is kept; empty: for the run only
  std::string privacy_policy_url;      // the link on the dialog
};

inline constexpr const char* kConsentChoicesFile = "consent-choices.json";

// From the build settings (`consent.region`, `urls.privacy_policy`) and the data folder.
DesktopConsentSettings desktop_consent_settings(const Settings& settings, std::filesystem::path folder);

std::unique_ptr<ConsentBackend> make_desktop_consent(World& world, DesktopConsentSettings settings);

}  // namespace hm
