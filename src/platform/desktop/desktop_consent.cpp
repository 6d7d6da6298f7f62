/*
 * Runs the consent dialog and turns its answer into a yes or no on requesting ads. A session
 * begins with request_update, which looks for a saved answer and sets status_; until then the
 * status is Unknown and neither form opens. open() fills and shows one shared dialog for both
 * modes, the toggle rows edit toggles_, and finish() stores the answer, hides the dialog and calls
 * the waiting callback. reply_ doubles as the mark that a form is up, so a second form is refused.
 * The widgets are built at the first open and reused after it.
 */
#include "platform/desktop/desktop_consent.hpp"

#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"
#include "platform/desktop/card_widgets.hpp"
#include "platform/services/url_opener.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/screen_cover.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

constexpr std::uintmax_t kMaxChoicesFileBytes = 4096;  // an answer is some 100 bytes
constexpr int kOverlaySortOrder = 110;  // over the ads' overlay and every interface of the game
constexpr Color kBackdrop{0.01f, 0.02f, 0.06f, 0.94f};
constexpr Color kCard{0.10f, 0.12f, 0.22f, 0.98f};
constexpr Color kRow{0.16f, 0.19f, 0.32f, 1};
constexpr Color kSoft{0.80f, 0.84f, 0.94f, 1};
constexpr Color kOn{0.15f, 0.70f, 0.35f, 1};
constexpr Color kOff{0.35f, 0.38f, 0.48f, 1};
constexpr Color kAction{0.16f, 0.50f, 0.90f, 0.97f};
constexpr Color kLink{0.55f, 0.80f, 1.0f, 1};
constexpr Color kInk{0.07f, 0.08f, 0.14f, 1};

constexpr const char* kConsentText =
    "Hedra Maze is free to play and shows ads. With your permission we would also like to use the two services "
    "below. Both stay off unless you turn them on.";
constexpr const char* kPrivacyOptionsText =
    "Change what Hedra Maze may use. Your choice holds until you change it again here or in the settings.";

// Gives nothing both when there is no file and when the file is unusable; only the second case
// renames the file and logs. The error_code overloads keep file system failures from throwing into
// the caller.
std::optional<ConsentChoices> read_choices(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return std::nullopt;
  std::string problem;
  const auto size = std::filesystem::file_size(file, ec);
  std::stringstream text;
  // The size is tested before reading, so an oversized file is never loaded; one of exactly 4096
  // bytes still passes.
  if (ec || size > kMaxChoicesFileBytes) {
    problem = ec ? "not readable (" + ec.message() + ")" : "larger than any consent answer (" + std::to_string(size) + " bytes)";
  } else {
    // A file that cannot be opened leaves `text` empty. The parser then throws on the empty text,
    // so this case ends in the catch below like any other damaged file.
    std::ifstream in(file);
    text << in.rdbuf();
  }
  if (problem.empty()) {
    try {
      const nlohmann::json j = nlohmann::json::parse(text.str());
      // The object test comes first because value() throws on other JSON types. Each contains()
      // guards the operator[] after it, since `j` is const and a const lookup must not be given a
      // missing key. A file with just one of the two booleans is refused as a whole, so a
      // half-known answer is never filled in by guesswork.
      if (j.is_object() && j.value("status", "") == "obtained" && j.contains("personalised_ads") &&
          j["personalised_ads"].is_boolean() && j.contains("analytics") && j["analytics"].is_boolean()) {
        return ConsentChoices{j["personalised_ads"].get<bool>(), j["analytics"].get<bool>()};
      }
      problem = "not a consent answer (it needs \"status\": \"obtained\" and the booleans \"personalised_ads\" and \"analytics\")";
    } catch (const nlohmann::json::exception& e) {
      problem = std::string("not JSON: ") + e.what();
    }
  }
  // Kept aside, never overwritten: the player is asked again and the damaged file stays for support.
  std::filesystem::path aside = file;
  aside += ".damaged";
  std::filesystem::rename(file, aside, ec);
  log::error("consent: " + file.string() + " is " + problem + "; it was moved to " + aside.string() +
             " and the consent dialog asks again");
  return std::nullopt;
}

// Saves the answer; failures are logged and not returned, because the caller keeps the answer in
// stored_ either way. An empty path means there is no folder to keep it in, so nothing is written.
void write_choices(const std::filesystem::path& file, const ConsentChoices& c) {
  if (file.empty()) return;
  const nlohmann::json j = {{"version", 1}, {"status", "obtained"}, {"personalised_ads", c.personalised_ads}, {"analytics", c.analytics}};
  // The text goes to a neighbouring ".new" file that is then renamed over the real one. A run that
  // stops halfway through writing leaves the earlier answer intact.
  std::filesystem::path temp = file;
  temp += ".new";
  std::error_code ec;
  {
    std::ofstream out(temp, std::ios::trunc);
    out << j.dump(2) << "\n";
    // Buffered text can hide a full disk; flushing first makes such a failure visible to the test
    // below, before the rename.
    out.flush();
    if (!out) {
      log::error("consent: could not write " + temp.string() + "; the answer holds for this run only");
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  // The block above has ended, so the stream is closed and its text handed over before the file
  // gets its final name.
  std::filesystem::rename(temp, file, ec);
  if (ec) log::error("consent: could not save " + file.string() + " (" + ec.message() + "); the answer holds for this run only");
}

// The world's overlay holds the widgets and this class keeps Refs to them, testing each one before
// use. status_ leaves Unknown only through request_update or, from Required, through finish().
class DesktopConsent : public ConsentBackend {
public:
  // file_ is built from settings_, not from the moved-from parameter, so settings_ must stay
  // declared before file_. Without a folder file_ stays empty, which read_choices and
  // write_choices both take as "no file".
  DesktopConsent(World& world, DesktopConsentSettings settings)
      : world_(world), settings_(std::move(settings)),
        file_(settings_.folder.empty() ? std::filesystem::path() : settings_.folder / kConsentChoicesFile) {}

  ~DesktopConsent() override {
    if (Object* overlay = overlay_.get()) overlay->destroy();
  }

  // Answers before it returns and never with an error: a missing or damaged file just leads to
  // Required. The file is read only while stored_ is empty, so an answer given earlier in this run
  // also counts when there is no folder.
  void request_update(const ConsentRequestParameters&, ConsentCallback reply) override {
    if (!settings_.required) {
      status_ = ConsentStatus::NotRequired;
    } else {
      if (!stored_) stored_ = read_choices(file_);
      status_ = stored_ ? ConsentStatus::Obtained : ConsentStatus::Required;
    }
    reply(std::nullopt);
  }

  // With any status but Required this succeeds at once without a form, and that includes Unknown,
  // so request_update has to come first. While a form is up and the status is still Required, the
  // second caller gets error 1 and the first keeps its callback.
  void load_and_show_if_required(ConsentCallback reply) override {
    if (status_ != ConsentStatus::Required) return reply(std::nullopt);
    if (reply_) return reply(ConsentError{1, "the consent form is already showing"});
    open(Mode::Consent, std::move(reply));
  }

  // Also opens when the status is Required; an answer given there then counts as the consent
  // itself, because finish() sets Obtained for both modes.
  void show_privacy_options(ConsentCallback reply) override {
    if (status_ == ConsentStatus::NotRequired || status_ == ConsentStatus::Unknown) {
      return reply(ConsentError{2, status_ == ConsentStatus::Unknown ? "the consent information has not been updated yet"
                                                                     : "privacy options are not required in this region"});
    }
    if (reply_) return reply(ConsentError{1, "a consent form is already showing"});
    open(Mode::Privacy, std::move(reply));
  }

  // False for Unknown as well as Required, so even a player with a saved answer gets no ads until
  // request_update has read it.
  bool can_request_ads() const override {
    return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
  }
  ConsentStatus status() const override { return status_; }
  std::optional<ConsentChoices> choices() const override { return status_ == ConsentStatus::Obtained ? stored_ : std::nullopt; }
  // Takes over a change made outside the dialog. It cannot stand in for a first consent, since it
  // does nothing before Obtained, and an unchanged choice causes no file write.
  void note_choices(const ConsentChoices& choices) override {
    if (status_ != ConsentStatus::Obtained || stored_ == choices) return;
    stored_ = choices;
    write_choices(file_, choices);
  }
  // reply_ is filled in open() and emptied in finish(), so it marks exactly the time between them.
  bool form_showing() const override { return static_cast<bool>(reply_); }

private:
  enum class Mode { Consent, Privacy };

  // Everything is set while the dialog is still hidden, so it never appears with the texts or
  // switches of its previous use.
  void open(Mode mode, ConsentCallback reply) {
    ensure_overlay();
    mode_ = mode;
    reply_ = std::move(reply);
    // A copy: the switches change toggles_ only, and stored_ stays as it was until finish() is
    // given a choice.
    toggles_ = mode == Mode::Privacy && stored_ ? *stored_ : ConsentChoices{};
    if (Text* t = title_.get()) t->text = mode == Mode::Consent ? "Your privacy in Hedra Maze" : "Privacy options";
    if (Text* t = body_.get()) t->text = mode == Mode::Consent ? kConsentText : kPrivacyOptionsText;
    if (Object* close = close_.get()) close->set_active(mode == Mode::Privacy);
    refresh_toggles();
    if (Object* dialog = dialog_.get()) dialog->set_active(true);
    screen_cover(world_).set("consent", true);
  }

  // The single way out of both forms. An empty `chosen` means closed without an answer and leaves
  // stored_, status_ and the file untouched.
  void finish(std::optional<ConsentChoices> chosen) {
    if (chosen) {
      stored_ = chosen;
      status_ = ConsentStatus::Obtained;
      write_choices(file_, *chosen);
    }
    if (Object* dialog = dialog_.get()) dialog->set_active(false);
    screen_cover(world_).set("consent", false);
    // The callback is moved out and reply_ cleared before the call, so the callback may open a
    // form itself; with reply_ still set it would be told that one is already showing.
    ConsentCallback reply = std::move(reply_);
    reply_ = nullptr;
    if (reply) reply(std::nullopt);
  }

  void toggle_ads() {
    toggles_.personalised_ads = !toggles_.personalised_ads;
    refresh_toggles();
  }
  void toggle_analytics() {
    toggles_.analytics = !toggles_.analytics;
    refresh_toggles();
  }
  void accept() { finish(toggles_); }
  void accept_all() {
    toggles_ = {true, true};
    refresh_toggles();
    finish(toggles_);
  }
  void reject() {
    toggles_ = {false, false};
    refresh_toggles();
    finish(toggles_);
  }
  // The first consent form needs an answer, so closing works only for the privacy options. open()
  // hides the button in the other mode, and this test holds even if the action is reached another
  // way.
  void close() {
    if (mode_ == Mode::Privacy) finish(std::nullopt);
  }
  // Leaves the form open with its toggles as they are, so the player can read the policy and then
  // answer.
  void open_policy() {
    if (settings_.privacy_policy_url.empty()) {
      log::warning("consent: no privacy policy address is set (urls.privacy_policy)");
      return;
    }
    url_opener(world_).open(settings_.privacy_policy_url);
  }

  void refresh_toggles() {
    show_switch(ads_switch_, ads_switch_text_, toggles_.personalised_ads);
    show_switch(analytics_switch_, analytics_switch_text_, toggles_.analytics);
  }
  static void show_switch(const Ref<Image>& pill, const Ref<Text>& caption, bool on) {
    if (Image* p = pill.get()) p->color = on ? kOn : kOff;
    if (Text* t = caption.get()) t->text = on ? "ON" : "OFF";
  }

  std::function<void()> bound(void (DesktopConsent::*action)()) { return bound_while(this, alive_, action); }

  // The dialog's buttons all take the keyboard focus; `default_focus` picks the one it starts on.
  Button& button_on(Object& o, const char* operation, void (DesktopConsent::*action)(), bool default_focus = false) {
    // The hm:: prefix is needed: inside the class the plain name finds this member and not the
    // free function.
    Button& b = hm::button_on(o, operation, bound(action), true);
    b.default_focus = default_focus;
    return b;
  }

  // A toggle row: what it is, a line about it, and its switch at the right.
  void toggle_row(Object& card, const char* name, float y, const char* title, const char* line,
                  void (DesktopConsent::*action)(), Ref<Image>& pill, Ref<Text>& caption, bool default_focus) {
    Object& row = placed(world_, card, name, {0.5f, 1}, {0, y}, {640, 96});
    image_on(row, kRow, 18);
    button_on(row, name, action, default_focus);
    text_on(placed(world_, row, "ToggleTitle", {0, 1}, {22, -12}, {470, 36}), title, 27, Color::white(), true, TextAlign::Left);
    text_on(placed(world_, row, "ToggleLine", {0, 0}, {22, 8}, {480, 44}), line, 18, kSoft, false, TextAlign::Left);
    Object& sw = placed(world_, row, "ToggleSwitch", {1, 0.5f}, {-22, 0}, {104, 48});
    // `pill` and `caption` are the caller's member Refs, filled here so that show_switch can later
    // update these widgets in place. The OFF look is only a start; open() refreshes it before the
    // row is seen.
    pill = Ref<Image>(&image_on(sw, kOff, 24));
    caption = Ref<Text>(&text_on(filling(world_, sw, "Caption"), "OFF", 24));
  }

  Object& action_button(Object& card, const char* name, float x, const char* caption, void (DesktopConsent::*action)()) {
    Object& o = placed(world_, card, name, {0.5f, 0}, {x, 84}, {204, 64});
    image_on(o, kAction, 18);
    button_on(o, name, action);
    text_on(filling(world_, o, "Caption"), caption, 22);
    return o;
  }

  void ensure_overlay() {
    // Later openings find the overlay and reuse it.
    if (overlay_) return;
    Object& overlay = overlay_canvas(world_, "ConsentOverlay", kOverlaySortOrder);
    overlay_ = Ref<Object>(&overlay);

    // The backdrop: a button over the whole screen, so nothing under the dialog takes a tap.
    Object& dialog = backdrop(world_, overlay, "ConsentDialog", kBackdrop, "consent_backdrop");
    dialog_ = Ref<Object>(&dialog);

    Object& card = placed(world_, dialog, "ConsentCard", {0.5f, 0.5f}, {0, 0}, {700, 572});
    image_on(card, kCard, 28);
    title_ = Ref<Text>(&text_on(placed(world_, card, "ConsentTitle", {0.5f, 1}, {0, -20}, {660, 50}), "", 33));
    body_ = Ref<Text>(&text_on(placed(world_, card, "ConsentText", {0.5f, 1}, {0, -74}, {620, 74}), "", 20, kSoft, false));
    // The focus starts on this switch and not on one of the answer buttons, so confirming at once
    // flips a toggle and does not end the form. The two rows are 106 apart and 96 high, which
    // leaves a gap of 10.
    toggle_row(card, "consent_personalised_ads", -156, "Personalised ads",
               "Ads picked from how you use the game. Off: you still see ads, just not personalised ones.",
               &DesktopConsent::toggle_ads, ads_switch_, ads_switch_text_, true);
    toggle_row(card, "consent_analytics", -262, "Analytics and crash reports",
               "Anonymous play statistics and crash reports that help us fix and improve the game.",
               &DesktopConsent::toggle_analytics, analytics_switch_, analytics_switch_text_, false);
    text_on(placed(world_, card, "ConsentLater", {0.5f, 1}, {0, -370}, {640, 30}),
            "You can change this at any time: Settings, then Privacy.", 19, kSoft, false);
    // The buttons are 204 wide with centres 216 apart, so 12 is left between neighbours.
    action_button(card, "consent_reject", -216, "Reject all", &DesktopConsent::reject);
    action_button(card, "consent_accept", 0, "Accept selected", &DesktopConsent::accept);
    action_button(card, "consent_accept_all", 216, "Accept all", &DesktopConsent::accept_all);
    Object& policy = placed(world_, card, "consent_privacy_policy", {0.5f, 0}, {0, 18}, {280, 46});
    button_on(policy, "consent_privacy_policy", &DesktopConsent::open_policy);
    text_on(filling(world_, policy, "Caption"), "Read our privacy policy", 22, kLink, false);
    Object& close = placed(world_, card, "consent_close", {1, 1}, {-12, -12}, {56, 56});
    image_on(close, {0.92f, 0.93f, 0.96f, 1}, 28);
    button_on(close, "consent_close", &DesktopConsent::close);
    text_on(filling(world_, close, "Caption"), "X", 30, kInk);
    close_ = Ref<Object>(&close);
    dialog.set_active(false);
  }

  World& world_;
  DesktopConsentSettings settings_;
  std::filesystem::path file_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  std::optional<ConsentChoices> stored_;  // the answer kept, once given
  ConsentChoices toggles_;                // what the dialog's toggles show now
  Mode mode_ = Mode::Consent;
  ConsentCallback reply_;                 // the form showing answers through this
  Ref<Object> overlay_, dialog_, close_;
  Ref<Text> title_, body_, ads_switch_text_, analytics_switch_text_;
  Ref<Image> ads_switch_, analytics_switch_;
  // Given to bound_while along with `this` for each button action; it lasts as long as this
  // object.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

// Only the exact text "other" switches consent off. Any different text, a misspelt region
// included, leaves it required.
DesktopConsentSettings desktop_consent_settings(const Settings& settings, std::filesystem::path folder) {
  DesktopConsentSettings out;
  out.required = settings.text("consent.region") != "other";
  out.folder = std::move(folder);
  out.privacy_policy_url = settings.text("urls.privacy_policy");
  return out;
}

std::unique_ptr<ConsentBackend> make_desktop_consent(World& world, DesktopConsentSettings settings) {
  return std::make_unique<DesktopConsent>(world, std::move(settings));
}

}  // namespace hm
