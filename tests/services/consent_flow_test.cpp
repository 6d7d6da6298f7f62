// The consent flow on a small menu with a fake consent service and a fake ad network: what
// each ending of the flow stores and tells the services, the splash, the privacy toggles and
// the privacy-options button, the consent-status report at Play, and the stored choices applied
// again at a later start.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "consent_scene.hpp"
#include "platform/core/settings.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/url_opener.hpp"

namespace {

using Strings = std::vector<std::string>;

struct FlowCase {
  const char* name;
  // The fake consent service.
  std::optional<std::string> update_error;
  bool required;
  std::optional<std::string> form_error;
  bool obtained;  // the form leaves consent obtained
  std::optional<hm::ConsentChoices> reported;
  // What the game records and tells the services; consent false: nothing at all.
  bool consent;
  int personal_ads, analytics;
};
void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

class ConsentFlow : public test::ConsentScene, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(ConsentFlow, EachEndingStoresAndAppliesWhatThePlayerChose) {
  const FlowCase& c = GetParam();
  cmp->update_error = c.update_error;
  cmp->required = c.required;
  cmp->form_error = c.form_error;
  cmp->obtained_after_form = c.obtained;
  cmp->reported = c.reported;
  open_menu();

  EXPECT_EQ(cmp->calls.front(), "update under_age=false");
  EXPECT_TRUE(game::CMP::isCMPchecked);
  hm::Preferences& store = h.prefs();
  ASSERT_EQ(store.has_key("GDPR_Accept"), c.consent) << "play is never blocked by a failing consent service";
  EXPECT_EQ(firebase_up(), c.consent);
  EXPECT_EQ(game::firebase_init_bfr::isFirebaseInit, c.consent);
  EXPECT_EQ(shown("fakeSplash"), c.consent);
  if (!c.consent) {
    EXPECT_FALSE(store.has_key("GDPR_PersonalAds"));
    EXPECT_TRUE(ad->calls.empty()) << ad->calls.front();
    EXPECT_FALSE(hm::crash_reporter(h.world()).collection_enabled());
    return;
  }
  EXPECT_EQ(store.get_string("GDPR_Accept"), "gacc");
  EXPECT_EQ(store.get_int("GDPR_PersonalAds"), c.personal_ads);
  EXPECT_EQ(store.get_int("GDPR_Analytics"), c.analytics);
  const bool personal = c.personal_ads == 1;
  EXPECT_EQ(ad->calls, (Strings{std::string("consent ") + (personal ? "true" : "false"),
                                std::string("metadata do_not_sell=") + (personal ? "false" : "true")}));
  EXPECT_EQ(hm::analytics(h.world()).collection_enabled(), c.analytics == 1);
  EXPECT_EQ(hm::crash_reporter(h.world()).collection_enabled(), c.analytics == 1);
  EXPECT_EQ(shown("pp_ads_checked"), personal);
  EXPECT_EQ(shown("pp_ads_unchecked"), !personal);
  EXPECT_EQ(shown("pp_anal_checked"), c.analytics == 1);
  EXPECT_EQ(game::CMP::consentFailed, c.update_error || c.form_error);
}

const hm::ConsentChoices kOnlyAnalytics{false, true};
const hm::ConsentChoices kBoth{true, true};
const hm::ConsentChoices kNone{false, false};

INSTANTIATE_TEST_SUITE_P(
    Endings, ConsentFlow,
    ::testing::Values(
        FlowCase{"UpdateError", "no network", true, std::nullopt, true, kBoth, true, 0, 0},
        FlowCase{"FormError", std::nullopt, true, "the form did not load", true, kBoth, true, 0, 0},
        FlowCase{"NotRequired", std::nullopt, false, std::nullopt, true, std::nullopt, true, 1, 1},
        FlowCase{"AcceptWithChoices", std::nullopt, true, std::nullopt, true, kOnlyAnalytics, true, 0, 1},
        FlowCase{"Reject", std::nullopt, true, std::nullopt, true, kNone, true, 0, 0},
        FlowCase{"AcceptAll", std::nullopt, true, std::nullopt, true, kBoth, true, 1, 1},
        FlowCase{"FormWithoutConsent", std::nullopt, true, std::nullopt, false, std::nullopt, false, 0, 0}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(ConsentFlow, AFailedStepIsLoggedWithItsMessage) {
  cmp->update_error = "no network";
  open_menu();
  EXPECT_TRUE(hm::log::contains("the consent information update failed (1): no network"));
}

// Consent is asked once per run; a later start with consent stored shows no form and records
// nothing new, and a run that ended without consent asks again at the next start.
TEST_F(ConsentFlow, TheFlowRunsOncePerRunAndAsksAgainAfterARunWithoutConsent) {
  cmp->obtained_after_form = false;
  open_menu();
  open_menu();
  EXPECT_EQ(std::count(cmp->calls.begin(), cmp->calls.end(), "update under_age=false"), 1);
  EXPECT_FALSE(h.prefs().has_key("GDPR_Accept"));

  restart();
  cmp->obtained_after_form = true;
  cmp->reported = kBoth;
  open_menu();
  EXPECT_EQ(cmp->calls, (Strings{"update under_age=false", "form"}));
  EXPECT_TRUE(h.prefs().has_key("GDPR_Accept"));
}

// The splash shows once per run, only with consent, for 4.5 s of game time.
TEST_F(ConsentFlow, TheSplashShowsOncePerRunAndOnlyWithConsent) {
  cmp->obtained_after_form = false;
  open_menu();
  h.step_seconds(6);
  EXPECT_FALSE(game::splash_screen::splashscreenShown);
  EXPECT_FALSE(game::splash_screen::normalSplashDone);

  restart();
  cmp->obtained_after_form = true;
  cmp->reported = kBoth;
  open_menu();
  ASSERT_TRUE(shown("fakeSplash"));
  h.step_seconds(4.3f);
  EXPECT_TRUE(shown("fakeSplash"));
  EXPECT_FALSE(game::splash_screen::normalSplashDone);
  h.step_seconds(0.3f);
  EXPECT_FALSE(shown("fakeSplash"));
  EXPECT_TRUE(game::splash_screen::normalSplashDone);

  open_menu(1);  // the menu again in the same run: no splash
  EXPECT_FALSE(shown("fakeSplash"));

  restart();  // a later start with consent stored: the splash on the first frame
  open_menu(1);
  EXPECT_TRUE(shown("fakeSplash"));
}

// A player who switched analytics and personalised ads off has them off after a restart, before
// the remote configuration (and with it analytics and the ad network) starts.
TEST_F(ConsentFlow, StoredChoicesAreAppliedAgainAtEachStartBeforeAnyService) {
  struct Stored {
    int ads, analytics;
  };
  for (const Stored s : {Stored{0, 0}, Stored{1, 0}, Stored{0, 1}, Stored{1, 1}}) {
    SCOPED_TRACE("ads " + std::to_string(s.ads) + ", analytics " + std::to_string(s.analytics));
    restart();
    hm::analytics(h.world()).set_collection_enabled(s.analytics == 0);
    hm::crash_reporter(h.world()).set_collection_enabled(s.analytics == 0);
    cmp->now = hm::ConsentStatus::Obtained;
    h.prefs().set_string("GDPR_Accept", "gacc");
    h.prefs().set_int("GDPR_PersonalAds", s.ads);
    h.prefs().set_int("GDPR_Analytics", s.analytics);
    h.world().load_scene_now(0);
    h.step();
    ASSERT_TRUE(at_remote_start.reached);
    EXPECT_EQ(at_remote_start.ad_calls, (Strings{std::string("consent ") + (s.ads ? "true" : "false"),
                                                 std::string("metadata do_not_sell=") + (s.ads ? "false" : "true")}));
    EXPECT_EQ(at_remote_start.analytics, s.analytics == 1);
    EXPECT_EQ(at_remote_start.crashes, s.analytics == 1);
  }
}

// Disabling logs its event while collection is still on, enabling once it is on again, so both
// reach the service; each toggle sets its checkbox, its key and its services.
TEST_F(ConsentFlow, TogglesLogAroundTheCollectionSwitch) {
  cmp->reported = kBoth;
  open_menu();
  sent.clear();
  ad->calls.clear();
  gui().PP_Anal_Disable();
  gui().PP_Ads_Disable();
  EXPECT_EQ(h.prefs().get_int("GDPR_Analytics"), 0);
  EXPECT_EQ(h.prefs().get_int("GDPR_PersonalAds"), 0);
  EXPECT_TRUE(shown("pp_anal_unchecked") && !shown("pp_anal_checked"));
  EXPECT_TRUE(shown("pp_ads_unchecked") && !shown("pp_ads_checked"));
  EXPECT_FALSE(hm::crash_reporter(h.world()).collection_enabled());
  gui().PP_Anal_Enable();
  gui().PP_Ads_Enable();
  // The ads toggle used while analytics was off: the service discarded its event.
  EXPECT_EQ(sent, (Strings{"gdpr_analytics_disabled", "gdpr_analytics_enabled", "gdpr_ads_enabled"}));
  const auto& record = hm::analytics(h.world()).events();
  ASSERT_FALSE(record.empty());
  const auto ads_disabled = std::find_if(record.begin(), record.end(),
                                         [](const hm::LoggedEvent& e) { return e.name == "gdpr_ads_disabled"; });
  ASSERT_NE(ads_disabled, record.end());
  EXPECT_EQ(ads_disabled->fate, hm::EventFate::Discarded);
  EXPECT_EQ(ad->calls, (Strings{"consent false", "metadata do_not_sell=true", "consent true", "metadata do_not_sell=false"}));
  EXPECT_EQ(h.prefs().get_int("GDPR_Analytics"), 1);
  EXPECT_TRUE(shown("pp_anal_checked") && !shown("pp_anal_unchecked"));
  EXPECT_TRUE(hm::crash_reporter(h.world()).collection_enabled());
  // The consent service's privacy options start from what the toggles left.
  EXPECT_EQ(cmp->calls.back(), "note ads=1 analytics=1");
}

// After a failed consent flow both stay off until the player turns them on; a toggle used
// before analytics is up changes the setting without any event.
TEST_F(ConsentFlow, AfterAFailureThePlayerTurnsThemOnInTheSettings) {
  cmp->update_error = "timeout";
  h.world().load_scene_now(0);
  h.step();  // consent recorded at the end of the first frame; the remote configuration not up yet
  ASSERT_EQ(h.prefs().get_int("GDPR_PersonalAds"), 0);
  ASSERT_FALSE(game::firebase_init_bfr::isFirebaseInit);
  gui().PP_Ads_Enable();
  EXPECT_EQ(h.prefs().get_int("GDPR_PersonalAds"), 1);
  EXPECT_EQ(ad->calls.back(), "metadata do_not_sell=false");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(recorded_events(), (Strings{"gdpr_ads_enabled"}));
}

TEST_F(ConsentFlow, ThePrivacyPanelOpensAndItsLinksOpenTheConfiguredPolicies) {
  cmp->reported = kBoth;
  open_menu();
  gui().Open_PP_Panel();
  EXPECT_TRUE(shown("ppPanel"));
  gui().PP_GDPR();
  gui().Open_PP_tavoro();
  gui().PP_GDPR_ADS();
  gui().PP_GDPR_ADS_ANALYTICS();
  gui().Exit_PP_Panel();
  EXPECT_FALSE(shown("ppPanel"));
  Strings urls;
  for (const hm::UrlRequest& r : hm::url_opener(h.world()).requests()) urls.push_back(r.url);
  const auto& s = hm::settings(h.world());
  EXPECT_EQ(urls, (Strings{s.text("urls.privacy_policy"), s.text("urls.privacy_policy"), s.text("urls.privacy_policy_ads"),
                           s.text("urls.privacy_policy_analytics")}));
  EXPECT_EQ(sent, (Strings{"panel_pr", "gdpr_privacypolicy", "gdpr_privacypolicy_ads", "gdpr_privacypolicy_analytics"}));
  EXPECT_EQ(h.prefs().get_string("PP"), "ppp");
}

// The privacy-options button is hidden where consent is not required.
TEST_F(ConsentFlow, ThePrivacyOptionsButtonHidesWhereConsentIsNotRequired) {
  for (const bool required : {false, true}) {
    SCOPED_TRACE(required ? "required" : "not required");
    restart();
    cmp->now = hm::ConsentStatus::Unknown;
    cmp->required = required;
    cmp->reported = kBoth;
    open_menu();
    gui().Open_PP_Panel();
    h.step();
    EXPECT_EQ(shown("privacy_options_button"), required);
  }
}

TEST_F(ConsentFlow, ThePrivacyOptionsFormAppliesWhatChangedOrLogsItsError) {
  cmp->reported = kBoth;
  open_menu();
  gui().Open_PP_Panel();
  h.step();
  auto* button = h.object("privacy_options_button")->get<game::CMP_Button>();
  cmp->privacy_error = "the form is not available";
  button->ShowPrivacyOptionsForm();
  h.step();
  EXPECT_TRUE(hm::log::contains("Error showing privacy options form with error: the form is not available"));
  EXPECT_EQ(h.prefs().get_int("GDPR_Analytics"), 1);

  cmp->privacy_error.reset();
  cmp->reported = hm::ConsentChoices{true, false};
  sent.clear();
  button->ShowPrivacyOptionsForm();
  h.step();
  EXPECT_EQ(h.prefs().get_int("GDPR_PersonalAds"), 1);
  EXPECT_EQ(h.prefs().get_int("GDPR_Analytics"), 0);
  EXPECT_FALSE(hm::analytics(h.world()).collection_enabled());
  EXPECT_EQ(sent, (Strings{"gdpr_analytics_disabled"})) << "only what changed is switched";
}

// The consent status goes to analytics once per installation, at the first Play after analytics
// has started.
TEST_F(ConsentFlow, TheConsentStatusIsReportedOncePerInstallationAtPlay) {
  cmp->reported = kBoth;
  open_menu(2);
  ASSERT_FALSE(game::firebase_init_bfr::isFirebaseInit);
  gui().Play_Button();
  EXPECT_FALSE(h.prefs().has_key("CheckRegionOnce"));
  h.step();
  ASSERT_TRUE(game::firebase_init_bfr::isFirebaseInit);
  gui().Play_Button();
  gui().Play_Button();
  EXPECT_EQ(sent, (Strings{"cmp_status_Obtained"}));
  EXPECT_EQ(h.prefs().get_string("CheckRegionOnce"), "cro");
  restart();
  open_menu();
  gui().Play_Button();
  EXPECT_TRUE(sent.empty());
}

}  // namespace

namespace {

// A store from before the consent dialog (consent recorded, both granted) meets the dialog once:
// what the player chooses now is recorded and applied, not the old grant.
TEST_F(ConsentFlow, AFormAnsweredWithConsentAlreadyStoredAppliesTheNewChoices) {
  h.prefs().set_string("GDPR_Accept", "gacc");
  h.prefs().set_int("GDPR_PersonalAds", 1);
  h.prefs().set_int("GDPR_Analytics", 1);
  cmp->reported = hm::ConsentChoices{false, true};
  open_menu();
  EXPECT_EQ(h.prefs().get_int("GDPR_PersonalAds"), 0);
  EXPECT_EQ(h.prefs().get_int("GDPR_Analytics"), 1);
  EXPECT_EQ(ad->calls.back(), "metadata do_not_sell=true");
  EXPECT_TRUE(shown("pp_ads_unchecked"));
}

}  // namespace
