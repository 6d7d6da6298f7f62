// The desktop consent dialog on the headless test bed, answered as a player answers it: script
// clicks and keys through the interface step. What each answer reports and keeps, the kept answer
// at a later start, a damaged answer file, the region without consent, the privacy options and
// the dialog's hold on the whole input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/desktop/desktop_consent.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/services/consent.hpp"
#include "platform/services/url_opener.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/screen_cover.hpp"
#include "platform/ui/widgets.hpp"
#include "prefs/temp_dir.hpp"

namespace {

using hm::ConsentChoices;
using hm::ConsentStatus;

class ConsentDialog : public ::testing::Test {
protected:
  // Declared before the harness and so destroyed after it: the folder is still there while the
  // world and its consent backend go away.
  hm::testing::TempDir dir;
  hm::Harness h;
  // One entry for each time the form calls back. An empty entry means an answer without an error,
  // so the size tells whether the form answered and the entry tells how.
  std::vector<std::optional<std::string>> answers;  // each form's answer: its error or none
  bool game_pressed = false;

  void SetUp() override {
    hm::reset_process_state();
    hm::log::clear();
    // A game button over the whole screen under the dialog: it must never answer while the
    // dialog is up.
    hm::Object& canvas = h.world().create("GameCanvas");
    canvas.add<hm::Canvas>();
    hm::Object& play = h.world().create("Play_Button", &canvas);
    auto& layout = play.add<hm::RectLayout>();
    layout.anchor_min = {0, 0};
    layout.anchor_max = {1, 1};
    auto& button = play.add<hm::Button>();
    button.operation = "Play_Button";
    button.on_click = [this] { game_pressed = true; };
    use_backend(true);
  }

  // Sets a new backend on the same folder. Calling it again inside a test stands for the next
  // start of the game, since what was chosen before can then come from the kept file alone. The
  // flag says whether the region needs consent.
  void use_backend(bool required) {
    hm::consent(h.world())
        .set_backend(hm::make_desktop_consent(h.world(), {.required = required, .folder = dir.path(),
                                                          .privacy_policy_url = "https://example.org/privacy"}));
  }

  hm::Consent& consent() { return hm::consent(h.world()); }

  // The update, then the form if one is required, as the game's consent flow asks.
  void ask() {
    // The form is requested from inside the update's callback, because whether one is required is
    // known once the update has finished. A failed assertion there leaves the callback, so no form
    // is requested after an update error.
    consent().request_consent_info_update({}, [this](std::optional<hm::ConsentError> error) {
      ASSERT_FALSE(error) << error->message;
      consent().load_and_show_consent_form_if_required(
          [this](std::optional<hm::ConsentError> e) { answers.push_back(e ? std::optional(e->message) : std::nullopt); });
    });
    // Gives the callbacks and the dialog frames to run in before the test looks at them.
    h.step(2);
  }

  // Plays the script; the player's failure, if any.
  std::string play(const std::string& script) {
    // A script that does not parse and a click that finds no target both come back as text, so
    // callers compare with "" for success or search the message for the expected refusal.
    auto parsed = hm::parse_input_script(script, "answer.jsonl");
    if (auto* error = std::get_if<hm::ScriptError>(&parsed)) return error->message;
    hm::ScriptPlayer player(std::get<std::vector<hm::ScriptFrame>>(std::move(parsed)));
    bool more = true;
    // The hook runs within the harness's steps and refers to local variables, so it must be
    // removed before this function returns.
    h.automation = [&](hm::World& w) { more = player.apply(w); };
    // The limit of 600 frames keeps a script that never finishes from hanging the test.
    for (int frame = 0; more && frame < 600; ++frame) h.step();
    // Two more frames let the last click or key take effect before the caller checks the result.
    h.step(2);
    h.automation = nullptr;
    return player.failure() ? player.failure()->message : "";
  }

  // With exceptions switched off, a missing or broken file yields a discarded value instead of
  // throwing.
  nlohmann::json kept() {
    std::ifstream in(dir.path() / hm::kConsentChoicesFile);
    return nlohmann::json::parse(in, nullptr, false);
  }
};

// Each name becomes a click line and a repeat line, so {"consent_reject", "Play_Button"} gives
// four lines. The frames between clicks let the interface react, for example by closing the dialog
// before the game button is clicked.
std::string clicks(std::initializer_list<const char*> names) {
  std::string out;
  for (const char* n : names) out += std::string("{\"click\": \"") + n + "\"}\n{\"repeat\": 3}\n";
  return out;
}

struct AnswerCase {
  const char* name;
  std::string script;
  ConsentChoices chosen;
};
// GoogleTest finds this overload by the type's namespace and prints the case's name in failure
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the fixture, so these cases and the plain tests below share one setup and
// the same helpers.
class ConsentAnswers : public ConsentDialog, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConsentAnswers, TheFormReportsTheChoicesAsThePlayerLeftThemAndKeepsThem) {
  const AnswerCase& c = GetParam();
  ask();
  ASSERT_EQ(consent().status(), ConsentStatus::Required);
  ASSERT_TRUE(consent().form_showing());
  EXPECT_TRUE(hm::screen_cover(h.world()).covered_by("consent"));
  EXPECT_FALSE(consent().can_request_ads());
  EXPECT_FALSE(consent().choices()) << "nothing chosen yet";

  ASSERT_EQ(play(c.script), "");
  ASSERT_EQ(answers.size(), 1u);
  // The entry is an optional error, so false here means the form closed without one.
  EXPECT_FALSE(answers[0]);
  EXPECT_FALSE(consent().form_showing());
  EXPECT_FALSE(hm::screen_cover(h.world()).covered());
  EXPECT_EQ(consent().status(), ConsentStatus::Obtained);
  EXPECT_TRUE(consent().can_request_ads());
  // An empty optional is unequal to every value, so this also fails when no choice was reported.
  EXPECT_EQ(consent().choices(), c.chosen);
  const nlohmann::json file = kept();
  EXPECT_EQ(file["status"], "obtained");
  EXPECT_EQ(file["personalised_ads"], c.chosen.personalised_ads);
  EXPECT_EQ(file["analytics"], c.chosen.analytics);
  EXPECT_FALSE(game_pressed);
}

// Both toggles start off and each click flips one. In BothThenAdsOffAgain the ads toggle goes on
// and off again while analytics goes on, giving {false, true}. RejectAfterTurningBothOn shows that
// rejecting overrides what the toggles say.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConsentAnswers,
    ::testing::Values(AnswerCase{"AcceptUntouched", clicks({"consent_accept"}), {false, false}},
                      AnswerCase{"PersonalisedAdsOnly", clicks({"consent_personalised_ads", "consent_accept"}), {true, false}},
                      AnswerCase{"BothThenAdsOffAgain",
                                 clicks({"consent_personalised_ads", "consent_analytics", "consent_personalised_ads",
                                         "consent_accept"}),
                                 {false, true}},
                      AnswerCase{"AcceptAll", clicks({"consent_accept_all"}), {true, true}},
                      AnswerCase{"RejectAfterTurningBothOn",
                                 clicks({"consent_personalised_ads", "consent_analytics", "consent_reject"}),
                                 {false, false}},
                      // The first key shows the focus on the first toggle, Enter switches it,
                      // down twice reaches "Accept selected".
                      AnswerCase{"ByKeys",
                                 "{\"key\": \"down\"}\n{\"repeat\": 2}\n{\"key\": \"enter\"}\n{\"repeat\": 2}\n"
                                 "{\"key\": \"down\"}\n{\"repeat\": 2}\n{\"key\": \"down\"}\n{\"repeat\": 2}\n"
                                 "{\"key\": \"enter\"}\n{\"repeat\": 2}\n",
                                 {true, false}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(ConsentDialog, NothingUnderTheDialogAnswersAndThePolicyLinkOpens) {
  ask();
  // Here the failed script is the expected result: the player refuses the click and names what
  // covers the button.
  EXPECT_NE(play("{\"click\": \"Play_Button\"}\n").find("covered by"), std::string::npos);
  ASSERT_EQ(play(clicks({"consent_privacy_policy"})), "");
  ASSERT_EQ(hm::url_opener(h.world()).requests().size(), 1u);
  EXPECT_EQ(hm::url_opener(h.world()).requests()[0].url, "https://example.org/privacy");
  EXPECT_TRUE(consent().form_showing()) << "reading the policy answers nothing";
  EXPECT_NE(play(clicks({"consent_close"})), "") << "the first dialog has no close button";
  // Both clicks are in one script, so the game button must be reachable within the few frames
  // after the dialog is answered.
  ASSERT_EQ(play(clicks({"consent_reject", "Play_Button"})), "");
  EXPECT_TRUE(game_pressed) << "the game has the input back";
}

TEST_F(ConsentDialog, AKeptAnswerHoldsAtALaterStartAndADamagedOneIsSetAside) {
  ask();
  ASSERT_EQ(play(clicks({"consent_analytics", "consent_accept"})), "");
  use_backend(true);  // the next start
  // Emptied so that the size check below counts the answer of this start and not that of the
  // first.
  answers.clear();
  ask();
  EXPECT_EQ(consent().status(), ConsentStatus::Obtained);
  EXPECT_FALSE(consent().form_showing());
  ASSERT_EQ(answers.size(), 1u) << "the form answers at once";
  EXPECT_EQ(consent().choices(), (ConsentChoices{false, true}));

  // Cuts the JSON off after a key, as an interrupted write might leave it.
  std::ofstream(dir.path() / hm::kConsentChoicesFile, std::ios::trunc) << "{\"status\": \"obtained\", \"analytics\": ";
  use_backend(true);
  answers.clear();
  ask();
  EXPECT_EQ(consent().status(), ConsentStatus::Required);
  EXPECT_TRUE(consent().form_showing()) << "asked again";
  EXPECT_TRUE(hm::log::contains((dir.path() / hm::kConsentChoicesFile).string() + " is not JSON"));
  std::filesystem::path aside = dir.path() / hm::kConsentChoicesFile;
  // Appends to the file name itself, whereas the slash operator would make ".damaged" an entry in
  // a folder.
  aside += ".damaged";
  EXPECT_TRUE(std::filesystem::exists(aside)) << "kept for support";
}

// Each kind of damaged answer file is named in the log, set aside, and the player asked again.
TEST_F(ConsentDialog, EveryDamagedAnswerFileIsSetAsideAndNamed) {
  struct Damage {
    std::string content;
    const char* said;
  };
  // Each entry fails for a different reason: cut-off JSON, a number where a boolean belongs, an
  // array instead of an object, and size. The last is 5000 spaces plus "{}", 5002 bytes of
  // well-formed JSON, and is reported for its length.
  const Damage damages[] = {
      {"{\"status\": \"obtained\", \"analytics\": ", "is not JSON"},
      {"{\"status\": \"obtained\", \"personalised_ads\": 1, \"analytics\": true}", "is not a consent answer"},
      {"[true, false]", "is not a consent answer"},
      {std::string(5000, ' ') + "{}", "is larger than any consent answer (5002 bytes)"},
  };
  const auto file = dir.path() / hm::kConsentChoicesFile;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.said);
    // Messages and the set-aside file of the previous round are removed first; otherwise they
    // could satisfy this round's checks.
    hm::log::clear();
    std::filesystem::remove(std::filesystem::path(file.string() + ".damaged"));
    std::ofstream(file, std::ios::trunc) << d.content;
    use_backend(true);
    ask();
    EXPECT_EQ(consent().status(), ConsentStatus::Required);
    EXPECT_TRUE(hm::log::contains(file.string() + " " + d.said));
    // The damaged file must be moved, not copied, so that the next start does not find it again.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged"));
  }
}

TEST_F(ConsentDialog, WhereConsentIsNotRequiredNothingIsShownAndThereAreNoPrivacyOptions) {
  use_backend(false);
  ask();
  EXPECT_EQ(consent().status(), ConsentStatus::NotRequired);
  EXPECT_TRUE(consent().can_request_ads());
  EXPECT_FALSE(consent().form_showing());
  // Ads may be requested although no choice exists: a region without consent is not recorded as if
  // the player had agreed.
  EXPECT_FALSE(consent().choices());
  ASSERT_EQ(answers.size(), 1u);
  // Starts empty so that three outcomes stay apart: no callback at all, a callback without an
  // error ("none"), and the error's message.
  std::optional<std::string> privacy_error;
  consent().show_privacy_options_form([&](std::optional<hm::ConsentError> e) { privacy_error = e ? e->message : "none"; });
  h.step();
  EXPECT_EQ(privacy_error, "privacy options are not required in this region");
}

TEST_F(ConsentDialog, ThePrivacyOptionsStartFromTheChoicesAndCloseWithoutAChange) {
  ask();
  ASSERT_EQ(play(clicks({"consent_personalised_ads", "consent_accept"})), "");
  consent().note_choices({true, true});  // the settings' checkbox turned analytics on
  // A choice noted from outside the dialog reaches the kept file as well, so it would hold at the
  // next start.
  EXPECT_EQ(kept()["analytics"], true);
  int answered = 0;
  auto open = [&] {
    consent().show_privacy_options_form([&](std::optional<hm::ConsentError> e) {
      EXPECT_FALSE(e);
      ++answered;
    });
    h.step();
  };
  open();
  ASSERT_TRUE(consent().form_showing());
  // Unlike the first dialog, this one can be closed. That still calls back once without an error
  // and leaves the choices as they were.
  ASSERT_EQ(play(clicks({"consent_close"})), "");
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(consent().choices(), (ConsentChoices{true, true}));
  open();
  // Both start on: one click turns analytics off.
  ASSERT_EQ(play(clicks({"consent_analytics", "consent_accept"})), "");
  EXPECT_EQ(answered, 2);
  // The result shows where the toggles started: from {true, true} one analytics click gives {true,
  // false}, whereas from both off it would give {false, true}.
  EXPECT_EQ(consent().choices(), (ConsentChoices{true, false}));
  EXPECT_EQ(kept()["analytics"], false);
}

}  // namespace
