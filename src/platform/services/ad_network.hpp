#pragma once
// The ad network as the game sees it: initialisation per ad unit, the banner, interstitials and
// rewarded videos with their events, consent and metadata, and the app's pause state.
//
// Events reach the listeners the game registers only from the frame loop (the end of a frame,
// on the main thread), never inside the call that caused them: a show that fails at once still
// reports its failure at the end of the frame. A backend may post events from any thread. Events
// posted while listeners run wait for the next frame, so a listener that asks again on a failure
// cannot spin.
//
// The network keeps a record of the run for tests and the state dump: the units initialised,
// the banner's state, interstitials shown, rewarded shows and rewards granted. A reward the
// backend reports twice for one show is granted once: the second is dropped with a warning.
//
// Without a backend every call is recorded and nothing is ever ready or available. Calls on a
// unit that was not initialised reach no backend: loads and shows fail (reported as events).
// The desktop backend is in platform/desktop/desktop_ad_network.hpp.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/subsystem.hpp"

namespace hm {

class Component;

enum class AdUnit { RewardedVideo, Banner, Interstitial };
const char* ad_unit_name(AdUnit unit);  // "rewarded_video", "banner", "interstitial"

enum class BannerSize { Standard, Large };  // 320 × 50 and 320 × 90 device pixels on a phone
enum class BannerPosition { Top, Bottom };

enum class AdEventKind {
  BannerLoaded,
  BannerLoadFailed,
  BannerClicked,
  BannerScreenPresented,
  BannerScreenDismissed,
  BannerLeftApplication,
  InterstitialReady,
  InterstitialLoadFailed,
  InterstitialShowSucceeded,
  InterstitialShowFailed,
  InterstitialClicked,
  InterstitialOpened,
  InterstitialClosed,
  RewardedOpened,
  RewardedClosed,
  RewardedAvailabilityChanged,
  RewardedStarted,
  RewardedEnded,
  RewardedRewarded,
  RewardedShowFailed,
  RewardedClicked,
};
const char* ad_event_name(AdEventKind kind);  // "banner_loaded", "rewarded_rewarded", …

struct AdEvent {
  AdEventKind kind = AdEventKind::BannerLoaded;
  std::string placement;  // rewarded, clicked and shown videos and interstitials
  bool available = false;  // RewardedAvailabilityChanged
  std::string error;       // the failures: why
};

// The run's record, kept by the network from the game's calls and the events it delivered.
struct AdRecord {
  std::vector<AdUnit> initialised;    // in the order they were initialised
  std::vector<AdUnit> repeated_init;  // init calls for units already initialised: ignored
  std::vector<AdUnit> refused_init;   // init calls the backend refused (a bad application key)
  bool consent_given = false;         // whether set_consent was called at all
  bool consent = false;
  std::map<std::string, std::string> metadata;
  bool validated = false;
  bool adapters_debug = false;
  bool paused = false;
  int banner_loads = 0;
  bool banner_loaded = false;  // from its loaded event until destroyed
  bool banner_hidden = false;  // hidden by the game since it last loaded or was shown
  BannerPosition banner_position = BannerPosition::Bottom;
  int interstitial_loads = 0;
  int interstitials_shown = 0;  // opened
  int rewarded_shows = 0;       // opened
  int rewarded_grants = 0;      // rewarded events delivered
  int duplicate_rewards = 0;    // dropped: a second reward for one show
  std::vector<std::string> granted_placements;
  std::vector<AdEvent> delivered;  // every event the listeners were given, in order
};

// What a backend implements; the network calls it on the main thread only, after its own checks
// (the unit initialised, the call not repeated). It reports through post(), from any thread; one
// that posts from threads of its own stops them in its destructor (the network owns it).
class AdNetworkBackend {
public:
  virtual ~AdNetworkBackend() = default;

  // False with `error` set when the unit cannot be started (the key is not one we issue).
  virtual bool init(const std::string& app_key, AdUnit unit, std::string& error) = 0;
  virtual void set_consent(bool /*consent*/) {}
  virtual void set_metadata(const std::string& /*key*/, const std::string& /*value*/) {}
  // What an integration check finds, one line per finding.
  virtual std::vector<std::string> validate_integration() { return {}; }
  virtual void set_adapters_debug(bool /*on*/) {}

  virtual void load_banner(BannerSize size, BannerPosition position) = 0;
  virtual void show_banner() = 0;
  virtual void hide_banner() = 0;
  virtual void destroy_banner() = 0;
  virtual bool banner_on_screen() const = 0;

  virtual bool interstitial_ready() const = 0;
  virtual void load_interstitial() = 0;
  virtual void show_interstitial(const std::string& placement) = 0;

  virtual bool rewarded_available() const = 0;
  virtual void show_rewarded(const std::string& placement) = 0;

  // The full-screen ad that covers the game now (interstitial or rewarded video), if any.
  virtual std::optional<AdUnit> full_screen() const = 0;
  virtual void set_app_paused(bool /*paused*/) {}
  // Once per frame, with the frame's unscaled seconds (ads run while the game is paused).
  virtual void update(double /*unscaled_delta*/) {}

  virtual std::string device_model() const { return {}; }
  virtual std::string os_description() const { return {}; }

  // Hands an event to the network; it reaches the listeners at the end of a frame.
  void post(AdEvent event);

private:
  friend class AdNetwork;
  std::function<void(AdEvent)> poster_;
};

using AdHandler = std::function<void(const AdEvent&)>;

class AdNetwork : public Subsystem {
public:
  AdNetwork();
  ~AdNetwork() override;

  void set_backend(std::unique_ptr<AdNetworkBackend> backend);
  bool has_backend() const { return backend_ != nullptr; }
  AdNetworkBackend* backend() const { return backend_.get(); }

  // Listeners, called in the order they were registered for their kind. With an owner, the
  // listener goes with it: once the component is destroyed it is never called again.
  using ListenerId = std::uint64_t;
  ListenerId listen(AdEventKind kind, AdHandler handler);
  ListenerId listen(AdEventKind kind, const Component& owner, AdHandler handler);
  void unlisten(ListenerId id);

  // Start-up. Consent and metadata are accepted before any unit is initialised and handed to
  // the backend at once and again at each unit's initialisation.
  void init(const std::string& app_key, AdUnit unit);
  bool initialised(AdUnit unit) const;
  void set_consent(bool consent);
  void set_metadata(const std::string& key, const std::string& value);
  void validate_integration();  // logs what the backend finds
  void set_adapters_debug(bool on);

  // The banner. A loaded banner is displayed at once; hide and show switch it off and on.
  void load_banner(BannerSize size, BannerPosition position);
  void show_banner();
  void hide_banner();
  void destroy_banner();
  bool banner_on_screen() const;

  // Interstitials.
  bool interstitial_ready() const;
  void load_interstitial();
  void show_interstitial(const std::string& placement = "");

  // Rewarded videos.
  bool rewarded_available() const;
  void show_rewarded(const std::string& placement);

  // The full-screen ad that covers the game now, if any: the game keeps its own input off then.
  std::optional<AdUnit> full_screen() const;
  void set_app_paused(bool paused);

  // The device as the network sees it (the desktop backend: its settings, else the machine's).
  std::string device_model() const;
  std::string os_description() const;

  const AdRecord& record() const { return record_; }

  // Thread-safe: queues an event for the end of the frame.
  void post(AdEvent event);
  // The frame loop: the backend's clock, then the events queued before this call.
  void after_frame(World& world) override;

private:
  struct Listener {
    ListenerId id;
    AdEventKind kind;
    AdHandler handler;
    bool owned = false;
    Ref<const Component> owner;
  };
  void deliver(const AdEvent& event);
  // Reported for a unit the game did not initialise (or on a network without backend).
  void fail_unstarted(AdEventKind kind, AdUnit unit, const std::string& placement = "");

  std::unique_ptr<AdNetworkBackend> backend_;
  std::vector<Listener> listeners_;
  ListenerId next_id_ = 1;
  AdRecord record_;
  bool awaiting_reward_ = false;  // a rewarded show is on whose reward has not come yet
  std::mutex queue_mutex_;
  std::vector<AdEvent> queue_;
};

AdNetwork& ad_network(World& world);

}  // namespace hm
