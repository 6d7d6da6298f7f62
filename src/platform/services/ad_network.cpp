/*
 * Stands between game code and a replaceable ad backend. Calls from the game update a record and
 * go on to the backend if there is one; loads and shows also need their unit to be initialised,
 * and a load, interstitial show or rewarded show that fails this test queues a failure event
 * instead. Events travel the other way: a post appends to a mutex-guarded queue, after_frame
 * empties it once per frame, and deliver updates the record before running the matching listeners.
 * Consent and metadata stay in the record so that a backend plugged in later still receives them.
 */
#include "platform/services/ad_network.hpp"

#include <algorithm>

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace hm {

const char* ad_unit_name(AdUnit unit) {
  switch (unit) {
    case AdUnit::RewardedVideo: return "rewarded_video";
    case AdUnit::Banner: return "banner";
    case AdUnit::Interstitial: return "interstitial";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer. With no
  // default case above, compilers can warn when a new enumerator lacks a name.
  return "unknown";
}

const char* ad_event_name(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::BannerLoaded: return "banner_loaded";
    case AdEventKind::BannerLoadFailed: return "banner_load_failed";
    case AdEventKind::BannerClicked: return "banner_clicked";
    case AdEventKind::BannerScreenPresented: return "banner_screen_presented";
    case AdEventKind::BannerScreenDismissed: return "banner_screen_dismissed";
    case AdEventKind::BannerLeftApplication: return "banner_left_application";
    case AdEventKind::InterstitialReady: return "interstitial_ready";
    case AdEventKind::InterstitialLoadFailed: return "interstitial_load_failed";
    case AdEventKind::InterstitialShowSucceeded: return "interstitial_show_succeeded";
    case AdEventKind::InterstitialShowFailed: return "interstitial_show_failed";
    case AdEventKind::InterstitialClicked: return "interstitial_clicked";
    case AdEventKind::InterstitialOpened: return "interstitial_opened";
    case AdEventKind::InterstitialClosed: return "interstitial_closed";
    case AdEventKind::RewardedOpened: return "rewarded_opened";
    case AdEventKind::RewardedClosed: return "rewarded_closed";
    case AdEventKind::RewardedAvailabilityChanged: return "rewarded_availability_changed";
    case AdEventKind::RewardedStarted: return "rewarded_started";
    case AdEventKind::RewardedEnded: return "rewarded_ended";
    case AdEventKind::RewardedRewarded: return "rewarded_rewarded";
    case AdEventKind::RewardedShowFailed: return "rewarded_show_failed";
    case AdEventKind::RewardedClicked: return "rewarded_clicked";
  }
  return "unknown";
}

// The poster is set by set_backend, after the backend has been constructed, so an event posted
// from a backend's constructor is dropped.
void AdNetworkBackend::post(AdEvent event) {
  if (poster_) poster_(std::move(event));
}

AdNetwork::AdNetwork() = default;

// The backend goes first, while the queue it posts to is still whole: a backend with threads of
// its own stops them in its destructor.
AdNetwork::~AdNetwork() { backend_.reset(); }

void AdNetwork::set_backend(std::unique_ptr<AdNetworkBackend> backend) {
  // The old backend is destroyed before the new one moves in, so its destructor has finished by
  // the time the new one gets its poster and settings.
  backend_.reset();
  backend_ = std::move(backend);
  if (!backend_) return;
  // The raw this is valid for as long as the backend can use it, because the network owns the
  // backend and destroys it first.
  backend_->poster_ = [this](AdEvent event) { post(std::move(event)); };
  if (record_.consent_given) backend_->set_consent(record_.consent);
  for (const auto& [key, value] : record_.metadata) backend_->set_metadata(key, value);
}

AdNetwork::ListenerId AdNetwork::listen(AdEventKind kind, AdHandler handler) {
  // The entry takes the current id and the return then advances the counter, so ids are not reused
  // and the vector stays in registration order.
  listeners_.push_back({next_id_, kind, std::move(handler), false, {}});
  return next_id_++;
}

AdNetwork::ListenerId AdNetwork::listen(AdEventKind kind, const Component& owner, AdHandler handler) {
  listeners_.push_back({next_id_, kind, std::move(handler), true, Ref<const Component>(&owner)});
  return next_id_++;
}

void AdNetwork::unlisten(ListenerId id) {
  // An unknown or already removed id matches nothing and changes nothing. A listener may call this
  // while deliver runs, since deliver looks each id up again.
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

// ---------------------------------------------------------------- start-up

bool AdNetwork::initialised(AdUnit unit) const {
  return std::find(record_.initialised.begin(), record_.initialised.end(), unit) != record_.initialised.end();
}

void AdNetwork::init(const std::string& app_key, AdUnit unit) {
  if (initialised(unit)) {
    record_.repeated_init.push_back(unit);
    log::info(std::string("ad network: ") + ad_unit_name(unit) + " is already initialised; the second init is ignored");
    return;
  }
  // Without a backend the unit still counts as initialised, so a second init for it is recorded as
  // repeated.
  if (!backend_) {
    record_.initialised.push_back(unit);
    return;
  }
  std::string error;
  if (!backend_->init(app_key, unit, error)) {
    // A refused unit stays out of the initialised list, so a later init, perhaps with another key,
    // reaches the backend again.
    record_.refused_init.push_back(unit);
    log::error(std::string("ad network: ") + ad_unit_name(unit) + " not initialised: " + error);
    return;
  }
  record_.initialised.push_back(unit);
  if (record_.consent_given) backend_->set_consent(record_.consent);
  for (const auto& [key, value] : record_.metadata) backend_->set_metadata(key, value);
}

void AdNetwork::set_consent(bool consent) {
  // Tells a refusal apart from no answer: consent is false in both cases, and only an answer is
  // passed to a backend.
  record_.consent_given = true;
  record_.consent = consent;
  if (backend_) backend_->set_consent(consent);
}

void AdNetwork::set_metadata(const std::string& key, const std::string& value) {
  record_.metadata[key] = value;
  if (backend_) backend_->set_metadata(key, value);
}

void AdNetwork::validate_integration() {
  record_.validated = true;
  if (!backend_) {
    log::info("ad network integration: no ad network is plugged in");
    return;
  }
  for (const std::string& finding : backend_->validate_integration()) log::info("ad network integration: " + finding);
}

void AdNetwork::set_adapters_debug(bool on) {
  record_.adapters_debug = on;
  if (backend_) backend_->set_adapters_debug(on);
}

// Queues the failure instead of calling listeners, so the caller has returned before its handler
// runs. The reason reads "banner is not initialised" when a backend exists and "no ad network"
// otherwise.
void AdNetwork::fail_unstarted(AdEventKind kind, AdUnit unit, const std::string& placement) {
  const std::string why = backend_ ? std::string(ad_unit_name(unit)) + " is not initialised" : "no ad network";
  post({kind, placement, false, why});
}

// ---------------------------------------------------------------- banner

void AdNetwork::load_banner(BannerSize size, BannerPosition position) {
  // Counted before the check, so loads that fail for want of a backend or an initialised unit are
  // included.
  ++record_.banner_loads;
  record_.banner_position = position;
  if (!backend_ || !initialised(AdUnit::Banner)) return fail_unstarted(AdEventKind::BannerLoadFailed, AdUnit::Banner);
  backend_->load_banner(size, position);
}

void AdNetwork::show_banner() {
  record_.banner_hidden = false;
  if (backend_ && initialised(AdUnit::Banner)) backend_->show_banner();
}

void AdNetwork::hide_banner() {
  record_.banner_hidden = true;
  if (backend_ && initialised(AdUnit::Banner)) backend_->hide_banner();
}

void AdNetwork::destroy_banner() {
  record_.banner_loaded = false;
  if (backend_ && initialised(AdUnit::Banner)) backend_->destroy_banner();
}

bool AdNetwork::banner_on_screen() const {
  // The null test must come first, as the last operand dereferences the backend.
  return backend_ && initialised(AdUnit::Banner) && backend_->banner_on_screen();
}

// ---------------------------------------------------------------- interstitial

bool AdNetwork::interstitial_ready() const {
  return backend_ && initialised(AdUnit::Interstitial) && backend_->interstitial_ready();
}

void AdNetwork::load_interstitial() {
  ++record_.interstitial_loads;
  if (!backend_ || !initialised(AdUnit::Interstitial)) {
    return fail_unstarted(AdEventKind::InterstitialLoadFailed, AdUnit::Interstitial);
  }
  backend_->load_interstitial();
}

void AdNetwork::show_interstitial(const std::string& placement) {
  // Readiness is not tested here: once the unit is initialised, the backend gets the call and has
  // to report the outcome itself.
  if (!backend_ || !initialised(AdUnit::Interstitial)) {
    return fail_unstarted(AdEventKind::InterstitialShowFailed, AdUnit::Interstitial, placement);
  }
  backend_->show_interstitial(placement);
}

// ---------------------------------------------------------------- rewarded

bool AdNetwork::rewarded_available() const {
  return backend_ && initialised(AdUnit::RewardedVideo) && backend_->rewarded_available();
}

void AdNetwork::show_rewarded(const std::string& placement) {
  if (!backend_ || !initialised(AdUnit::RewardedVideo)) {
    return fail_unstarted(AdEventKind::RewardedShowFailed, AdUnit::RewardedVideo, placement);
  }
  backend_->show_rewarded(placement);
}

// ---------------------------------------------------------------- the rest

std::optional<AdUnit> AdNetwork::full_screen() const { return backend_ ? backend_->full_screen() : std::nullopt; }

void AdNetwork::set_app_paused(bool paused) {
  record_.paused = paused;
  if (backend_) backend_->set_app_paused(paused);
}

std::string AdNetwork::device_model() const { return backend_ ? backend_->device_model() : std::string(); }
std::string AdNetwork::os_description() const { return backend_ ? backend_->os_description() : std::string(); }

void AdNetwork::post(AdEvent event) {
  const std::lock_guard lock(queue_mutex_);
  queue_.push_back(std::move(event));
}

void AdNetwork::after_frame(World& world) {
  // Runs before the queue is taken, so events the backend posts during its update are delivered in
  // this same frame.
  if (backend_) backend_->update(static_cast<double>(world.time().unscaled_delta));
  std::vector<AdEvent> due;
  {
    const std::lock_guard lock(queue_mutex_);
    // The swap keeps the lock short and releases it before any listener runs. A listener that
    // triggers a post would otherwise lock a mutex its own thread already holds.
    due.swap(queue_);
  }
  for (const AdEvent& event : due) deliver(event);
  // The next frame's game time stands still while a full-screen ad covers the game: the level's
  // clock, the runner and the game's timed sequences wait for the player to come back.
  world.hold_game_time(full_screen().has_value());
}

void AdNetwork::deliver(const AdEvent& event) {
  switch (event.kind) {
    case AdEventKind::BannerLoaded:
      record_.banner_loaded = true;
      record_.banner_hidden = false;
      break;
    case AdEventKind::InterstitialOpened: ++record_.interstitials_shown; break;
    case AdEventKind::RewardedOpened:
      ++record_.rewarded_shows;
      awaiting_reward_ = true;
      break;
    case AdEventKind::RewardedRewarded:
      // Opening a video arms one reward. For opened, rewarded, rewarded, the first reward clears
      // the flag and makes grants 1; the second makes duplicates 1 and returns before the
      // delivered list and the listeners. Closing leaves the flag alone, so a reward that arrives
      // after the close still counts.
      if (!awaiting_reward_) {
        ++record_.duplicate_rewards;
        log::warning("ad network: a second reward for one rewarded video (placement \"" + event.placement +
                     "\") is dropped");
        return;
      }
      awaiting_reward_ = false;
      ++record_.rewarded_grants;
      record_.granted_placements.push_back(event.placement);
      break;
    default: break;
  }
  record_.delivered.push_back(event);
  if (record_.adapters_debug) {
    std::string line = std::string("ad network debug: ") + ad_event_name(event.kind);
    if (!event.placement.empty()) line += " placement=" + event.placement;
    if (event.kind == AdEventKind::RewardedAvailabilityChanged) line += event.available ? " available" : " unavailable";
    if (!event.error.empty()) line += " error=" + event.error;
    log::info(line);
  }
  // A snapshot: a listener may register or remove listeners.
  std::vector<ListenerId> ids;
  // Ids are kept rather than iterators, which a registration or removal inside a handler could
  // invalidate. A listener added during this event is not in the list and first hears the next
  // one.
  for (const Listener& l : listeners_) {
    if (l.kind == event.kind) ids.push_back(l.id);
  }
  for (ListenerId id : ids) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
    // An earlier listener of this same event has removed this one.
    if (it == listeners_.end()) continue;
    // The owned flag is needed because a listener registered without an owner also has an empty
    // reference, yet must still be called. Entries of destroyed owners are erased here, when an
    // event of their kind arrives.
    if (it->owned && !it->owner.get()) {
      listeners_.erase(it);
      continue;
    }
    const AdHandler handler = it->handler;  // a copy: the listener may unlisten itself
    handler(event);
  }
}

AdNetwork& ad_network(World& world) { return world.system<AdNetwork>(); }

}  // namespace hm
