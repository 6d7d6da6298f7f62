#pragma once
// The remote configuration object's component. On its first frame it asks the remote
// configuration service to check its dependencies on a worker thread; when they are available
// it registers the fourteen built-in defaults, marks the service as up (`isFirebaseInit`, which
// lets analytics events through and which the ad network's start wants) and fetches the template
// with a cache expiry of zero. Every later step runs on the frame thread: the defaults'
// confirmation, the fetch's outcome (`FetchComplete`, with its log lines) and, after a successful
// fetch and its activation, the settings pass that copies each remote value into the preference
// store ("RC_CONF_GHOSTSOFF" and the "RCONF_" keys), the readers' only source. The number of
// levels the one-time offer waits for is read straight from the service, never copied.
//
// The start-up gate (GDPRboot) activates the object once consent is recorded; each new instance
// runs the sequence again. A fetch that fails leaves the store as the last good pass wrote it,
// and with it the ad network's switch: the gate's start check runs from the stored key, so a run
// without network starts the ad network as the last pass left it.
//
// The steps after the dependency check do not need this component: a fetch that completes after
// the menu was left still writes the store, and only the component's own fields are skipped.
#include <cstdint>
#include <string_view>

#include "platform/core/atomic_static.hpp"
#include "platform/core/component.hpp"
#include "platform/services/remote_config.hpp"

namespace game {

class firebase_init_bfr : public hm::Component {
public:
  // The service is up: analytics events are sent from now on. Set on the dependency check's
  // worker thread, read on the frame thread; never set back to false.
  static inline hm::AtomicStatic<bool> isFirebaseInit{false};

  // The dependency check's result (set on the frame thread once it is known).
  hm::DependencyStatus dependencyStatus = hm::DependencyStatus::UnavailableOther;
  // The defaults have been registered; nothing reads it.
  bool isFirebaseInitialized = false;

  void on_first_frame() override;

  // Starts a fetch with a cache expiry of zero; the task completes once FetchComplete has run on
  // the frame thread. Any thread may call it.
  static hm::Task<bool> FetchDataAsync(hm::World& world, hm::RemoteConfig& service);

  // The fourteen remote keys with their built-in defaults, in the order they are registered.
  static std::vector<hm::RemoteDefault> Defaults();

private:
  // On the dependency check's worker thread: defaults, the flag, the fetch.
  static void InitializeFirebase(hm::World& world, hm::RemoteConfig& service, hm::Ref<firebase_init_bfr> self);
  static void FetchComplete(hm::World& world, hm::RemoteConfig& service, const hm::Task<bool>& fetchTask);
  static void Set_Remote_Config_Settings(hm::World& world, hm::RemoteConfig& service);

  // The thirteen copies of the settings pass.
  static void RC_ghosts_off(hm::World& world, hm::RemoteConfig& service);
  static void RC_Disable_Interstitial(hm::World& world, hm::RemoteConfig& service);
  static void RC_Disable_Banner(hm::World& world, hm::RemoteConfig& service);
  static void RC_Set_Joystick_Default(hm::World& world, hm::RemoteConfig& service);
  static void RC_RemoveBannerAds_Popup_enabler(hm::World& world, hm::RemoteConfig& service);
  static void RC_Remove_BannerAds_Popup_Timer(hm::World& world, hm::RemoteConfig& service);
  static void RC_HelpPath_Enabler(hm::World& world, hm::RemoteConfig& service);
  static void RC_HelpPath_UnlocksAvailable(hm::World& world, hm::RemoteConfig& service);
  static void RC_HelpPath_UnlockReward(hm::World& world, hm::RemoteConfig& service);
  static void RC_test_offers(hm::World& world, hm::RemoteConfig& service);
  static void RC_iS_Init_Enable_HuaweiY5Lite(hm::World& world, hm::RemoteConfig& service);
  static void RC_MAP_EXIT_ADS_NUMBER(hm::World& world, hm::RemoteConfig& service);
  static void RC_IRONSOURCE_ENABLER(hm::World& world, hm::RemoteConfig& service);
};

}  // namespace game
