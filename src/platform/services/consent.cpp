/*
 * Passes the game's consent requests to the backend and holds the answers until the end of the
 * frame. Each request wraps its callback with reply_for(); the reply takes the mutex and either
 * queues the answer or counts a repeat. after_frame() empties the queue, notes the latest error
 * for that kind of request and runs the callbacks.
 */
#include "platform/services/consent.hpp"

#include <atomic>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace hm {

const char* consent_status_name(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  return "Unknown";
}

Consent::Consent() = default;
Consent::~Consent() = default;

void Consent::set_backend(std::unique_ptr<ConsentBackend> backend) { backend_ = std::move(backend); }

// The reply handed to the backend: it queues the answer for the end of the frame, once.
ConsentCallback Consent::reply_for(Kind kind, ConsentCallback done) {
  // Shared by all copies of the reply, so whichever copy is called first uses up the one answer.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  return [this, kind, done = std::move(done), answered](std::optional<ConsentError> error) {
    std::lock_guard lock(mutex_);
    if (answered->exchange(true)) {
      ++dropped_;
      return;
    }
    queue_.push_back({kind, done, std::move(error)});
  };
}

void Consent::request_consent_info_update(const ConsentRequestParameters& parameters, ConsentCallback done) {
  // Counted before the backend is looked for, so the record grows without one too.
  ++record_.updates;
  record_.under_age_tag = parameters.tag_for_under_age_of_consent;
  if (backend_) backend_->request_update(parameters, reply_for(Kind::Update, std::move(done)));
}

void Consent::load_and_show_consent_form_if_required(ConsentCallback dismissed) {
  ++record_.forms;
  if (backend_) backend_->load_and_show_if_required(reply_for(Kind::Form, std::move(dismissed)));
}

void Consent::show_privacy_options_form(ConsentCallback done) {
  ++record_.privacy_forms;
  if (backend_) backend_->show_privacy_options(reply_for(Kind::Privacy, std::move(done)));
}

bool Consent::can_request_ads() const { return backend_ && backend_->can_request_ads(); }
ConsentStatus Consent::status() const { return backend_ ? backend_->status() : ConsentStatus::Unknown; }
std::optional<ConsentChoices> Consent::choices() const { return backend_ ? backend_->choices() : std::nullopt; }
void Consent::note_choices(const ConsentChoices& choices) {
  if (backend_) backend_->note_choices(choices);
}
bool Consent::form_showing() const { return backend_ && backend_->form_showing(); }

void Consent::after_frame(World&) {
  std::vector<Answer> answers;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock and run after it is released: a callback may ask again, and a
    // backend that answers at once would then need this mutex.
    answers.swap(queue_);
    // Several repeats in one frame give one warning: with 1 on record and dropped_ at 3, it warns
    // once and records 3.
    if (dropped_ > record_.dropped_answers) {
      log::warning("consent: the consent service answered one request twice; the second answer was dropped");
      record_.dropped_answers = dropped_;
    }
  }
  // Answers queued by these callbacks wait for the next frame.
  for (Answer& a : answers) {
    std::optional<std::string>& last = a.kind == Kind::Update ? record_.update_error
                                       : a.kind == Kind::Form ? record_.form_error
                                                              : record_.privacy_error;
    // Set before the callback runs, so the callback can read it in the record; a success clears
    // the error of an earlier request.
    last = a.error ? std::optional<std::string>(a.error->message) : std::nullopt;
    if (a.done) a.done(std::move(a.error));
  }
}

Consent& consent(World& world) { return world.system<Consent>(); }

}  // namespace hm
