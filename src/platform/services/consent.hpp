#pragma once
// The consent-management service as the game sees it: a consent-information update, the consent
// form shown where it is required, whether ads may be requested, the consent status, the
// privacy-options form, and the choices the player made in the form (personalised ads,
// analytics), where the form reports them.
//
// Every answer reaches the game from the frame loop (the end of a frame, on the main thread),
// never inside the call that asked: a backend that answers at once still answers at the end of
// the frame. Each callback is called at most once; a backend that answers twice is told so in
// the log and the second answer is dropped.
//
// Without a backend nothing answers: the update and the forms are recorded and never called
// back, the status stays unknown and ads may not be requested (the test bed; the app plugs the
// desktop dialog in, platform/desktop/desktop_consent.hpp).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/subsystem.hpp"

namespace hm {

class World;

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
// "Unknown", "NotRequired", "Required", "Obtained".
const char* consent_status_name(ConsentStatus status);

struct ConsentRequestParameters {
  bool tag_for_under_age_of_consent = false;
};

struct ConsentError {
  int code = 0;
  std::string message;
};

// What the player chose in the form. Both off until the player turns them on.
struct ConsentChoices {
  bool personalised_ads = false;
  bool analytics = false;
  bool operator==(const ConsentChoices&) const = default;
};

using ConsentCallback = std::function<void(std::optional<ConsentError>)>;

// What the service keeps of the run, for tests and the state dump.
struct ConsentRecord {
  int updates = 0;  // consent-information updates asked for
  bool under_age_tag = false;  // the tag of the last update
  int forms = 0;               // load-and-show requests
  int privacy_forms = 0;       // privacy-options requests
  std::optional<std::string> update_error, form_error, privacy_error;  // the last of each
  int dropped_answers = 0;  // second answers to one request
};

// What a backend implements. The service calls it on the main thread only; it answers each
// request through the reply it is given, exactly once, from any thread.
class ConsentBackend {
public:
  virtual ~ConsentBackend() = default;
  virtual void request_update(const ConsentRequestParameters& parameters, ConsentCallback reply) = 0;
  // Shows the consent form when one is required and answers when it is dismissed; answers at
  // once when none is needed.
  virtual void load_and_show_if_required(ConsentCallback reply) = 0;
  virtual void show_privacy_options(ConsentCallback reply) = 0;
  virtual bool can_request_ads() const = 0;
  virtual ConsentStatus status() const = 0;
  // The player's choices as the form reports them; none when the form does not report them
  // (or none was made).
  virtual std::optional<ConsentChoices> choices() const { return std::nullopt; }
  // The game changed the choices through its own privacy switches: the next privacy-options
  // form starts from these.
  virtual void note_choices(const ConsentChoices& /*choices*/) {}
  // Whether a form of the service is on screen now.
  virtual bool form_showing() const { return false; }
};

class Consent : public Subsystem {
public:
  Consent();
  ~Consent() override;

  void set_backend(std::unique_ptr<ConsentBackend> backend);
  bool has_backend() const { return backend_ != nullptr; }

  void request_consent_info_update(const ConsentRequestParameters& parameters, ConsentCallback done);
  void load_and_show_consent_form_if_required(ConsentCallback dismissed);
  void show_privacy_options_form(ConsentCallback done);
  bool can_request_ads() const;
  ConsentStatus status() const;
  std::optional<ConsentChoices> choices() const;
  void note_choices(const ConsentChoices& choices);
  bool form_showing() const;

  const ConsentRecord& record() const { return record_; }

  // Delivers the answers that came in before this call.
  void after_frame(World& world) override;

private:
  enum class Kind { Update, Form, Privacy };
  ConsentCallback reply_for(Kind kind, ConsentCallback done);

  std::unique_ptr<ConsentBackend> backend_;
  ConsentRecord record_;
  struct Answer {
    Kind kind;
    ConsentCallback done;
    std::optional<ConsentError> error;
  };
  std::mutex mutex_;
  std::vector<Answer> queue_;
  int dropped_ = 0;  // counted under the mutex, copied into the record each frame
};

Consent& consent(World& world);

}  // namespace hm
