#pragma once
// A test fake for the consent service's backend: it answers every request at once (the service
// delivers the answers at the end of the frame), with the errors, status and choices the test
// sets, and records the calls in order ("update under_age=false", "form", "privacy",
// "note ads=1 analytics=0").
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/services/consent.hpp"

namespace hm {

class FakeConsentBackend : public ConsentBackend {
public:
  std::optional<std::string> update_error;   // the update answers with this error
  std::optional<std::string> form_error;     // the form answers with this error
  std::optional<std::string> privacy_error;  // the privacy-options form answers with this error
  bool required = true;                      // where the update finds the form required
  bool obtained_after_form = true;           // whether the form leaves consent obtained
  std::optional<ConsentChoices> reported;    // what the form reports, once answered
  // Set: the form waits for `answer_form()` instead of answering at once.
  bool hold_form = false;
  ConsentStatus now = ConsentStatus::Unknown;
  std::vector<std::string> calls;

  void request_update(const ConsentRequestParameters& p, ConsentCallback reply) override {
    calls.push_back(std::string("update under_age=") + (p.tag_for_under_age_of_consent ? "true" : "false"));
    if (update_error) return reply(ConsentError{1, *update_error});
    now = required ? (now == ConsentStatus::Obtained ? now : ConsentStatus::Required) : ConsentStatus::NotRequired;
    reply(std::nullopt);
  }
  void load_and_show_if_required(ConsentCallback reply) override {
    calls.push_back("form");
    if (now != ConsentStatus::Required) return reply(std::nullopt);
    pending_ = std::move(reply);
    if (!hold_form) answer_form();
  }
  void answer_form() {
    if (!pending_) return;
    ConsentCallback reply = std::move(pending_);
    pending_ = nullptr;
    if (form_error) return reply(ConsentError{2, *form_error});
    if (obtained_after_form) {
      now = ConsentStatus::Obtained;
      answered_ = true;
    }
    reply(std::nullopt);
  }
  void show_privacy_options(ConsentCallback reply) override {
    calls.push_back("privacy");
    if (privacy_error) return reply(ConsentError{3, *privacy_error});
    answered_ = true;
    reply(std::nullopt);
  }
  bool can_request_ads() const override {
    return now == ConsentStatus::Obtained || now == ConsentStatus::NotRequired;
  }
  ConsentStatus status() const override { return now; }
  std::optional<ConsentChoices> choices() const override { return answered_ ? reported : std::nullopt; }
  void note_choices(const ConsentChoices& c) override {
    calls.push_back(std::string("note ads=") + (c.personalised_ads ? "1" : "0") + " analytics=" + (c.analytics ? "1" : "0"));
    if (reported) reported = c;
  }
  bool form_showing() const override { return static_cast<bool>(pending_); }

private:
  ConsentCallback pending_;
  bool answered_ = false;
};

// Plugs a fake into `world`'s consent service and returns it.
inline FakeConsentBackend* use_fake_consent(World& world) {
  auto fake = std::make_unique<FakeConsentBackend>();
  FakeConsentBackend* out = fake.get();
  consent(world).set_backend(std::move(fake));
  return out;
}

}  // namespace hm
