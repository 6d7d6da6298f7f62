/*
 * Brings the remote configuration up and mirrors its values into the preference store. Control
 * passes from the dependency check through InitializeFirebase, FetchDataAsync and FetchComplete to
 * Set_Remote_Config_Settings, whose RC_ methods handle one remote value each. The check's
 * continuation can run on a worker thread, so it posts its frame-thread work to the queue, and
 * later continuations return through then_on_main. A failed fetch, or a good one with the ad
 * network switched on, ends by asking the start-up gate to start that network.
 */
#include "services/firebase_init_bfr.hpp"

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "services/gdpr_boot.hpp"
#include "services/remote_values.hpp"

namespace game {
namespace {

// A flag key: present with its short code when the remote switch is true, deleted when false.
void copy_flag(hm::Preferences& prefs, bool on, std::string_view key, std::string_view code) {
  // Off has to delete the key, not store a false value: GDPRboot::Check_toStartIronsource, for
  // one, tests only whether its key exists.
  if (on) {
    prefs.set_string(key, code);
  } else {
    prefs.delete_key(key);
  }
}

}  // namespace

std::vector<hm::RemoteDefault> firebase_init_bfr::Defaults() {
  using V = hm::RemoteValue;
  // The RC_ methods below repeat these names as literals, so a rename has to be made in both
  // places. The exception is rconf_test_offers_played_games, which the settings pass does not
  // copy. Numbers are given as int64 to match get_int64.
  return {
      {"rconf_ghosts_off", V(false)},
      {"rconf_nointerstitial_global", V(false)},
      {"rconf_nobanner_global", V(false)},
      {"rconf_set_joy_default", V(false)},
      {"rconf_timer_rmbads", V(std::int64_t{60})},
      {"rconf_rmbads_enabler", V(false)},
      {"rconf_helppath_enabler", V(true)},
      {"rconf_helppath_unlocksavailable", V(std::int64_t{2})},
      {"rconf_helppath_unlocksreward", V(std::int64_t{2})},
      {"rconf_test_offers", V(false)},
      {"rconf_test_offers_played_games", V(std::int64_t{2})},
      {"rconf_is_init_huawei_y5lite", V(false)},
      {"rconf_ads_mapexit_count", V(std::int64_t{5})},
      {"ironsource_enabler", V(false)},
  };
}

void firebase_init_bfr::on_first_frame() {
  hm::World& w = world();
  hm::RemoteConfig& service = hm::remote_config(w);
  // The component can be destroyed before the check answers, so the continuations hold a Ref and
  // test it at each use.
  const hm::Ref<firebase_init_bfr> self(this);
  // Held weakly: once the queue is gone, lock() gives null and the post is skipped.
  const std::weak_ptr<hm::MainThreadQueue> main = service.main_thread();
  // The check's continuation runs on the thread that completes it: a worker of the service.
  // It reaches the World only through the frame thread's queue, never directly.
  service.check_dependencies().then([&w, &service, self, main](const hm::Task<hm::DependencyStatus>& task) {
    // A check that ends without a result counts as UnavailableOther and takes the error branch.
    const hm::DependencyStatus status = task.result_or(hm::DependencyStatus::UnavailableOther);
    if (const auto queue = main.lock()) {
      // The Ref is resolved inside the posted job because the component can go between the post
      // and its run.
      queue->post([self, status] {
        if (firebase_init_bfr* me = self.get()) me->dependencyStatus = status;
      });
    }
    if (status == hm::DependencyStatus::Available) {
      InitializeFirebase(w, service, self);
    } else if (const auto queue = main.lock()) {
      queue->post([status] {
        hm::log::error(std::string("Could not resolve all remote configuration dependencies: ") +
                       hm::dependency_status_name(status));
      });
    }
  });
}

void firebase_init_bfr::InitializeFirebase(hm::World& world, hm::RemoteConfig& service, hm::Ref<firebase_init_bfr> self) {
  // The confirmation is not waited for; its continuation only logs and sets the field, while the
  // flag and the fetch follow at once.
  service.set_defaults(Defaults()).then_on_main(service.main_thread(), [self](const hm::Task<bool>&) {
    hm::log::info("RemoteConfig configured and ready!");
    if (firebase_init_bfr* me = self.get()) me->isFirebaseInitialized = true;
  });
  // Set before the fetch starts, because the gate check in FetchComplete's failure branch returns
  // early while this is false.
  isFirebaseInit = true;
  FetchDataAsync(world, service);
}

hm::Task<bool> firebase_init_bfr::FetchDataAsync(hm::World& world, hm::RemoteConfig& service) {
  return service.fetch(0).then_on_main(service.main_thread(), [&world, &service](const hm::Task<bool>& fetchTask) {
    FetchComplete(world, service, fetchTask);
  });
}

void firebase_init_bfr::FetchComplete(hm::World& world, hm::RemoteConfig& service, const hm::Task<bool>& fetchTask) {
  // These two branches only log. What happens next depends on the fetch status read from the
  // service below.
  if (fetchTask.is_canceled()) {
    hm::log::info("Fetch canceled.");
  } else if (fetchTask.is_faulted()) {
    hm::log::info("Fetch encountered an error.");
  }
  const hm::RemoteConfigInfo info = service.info();
  switch (info.last_fetch_status) {
    case hm::LastFetchStatus::Success:
      // Fetched values take effect only once activated, so the settings pass waits in the
      // continuation; run earlier, it would copy the previous values into the store.
      service.activate().then_on_main(service.main_thread(), [&world, &service](const hm::Task<bool>&) {
        Set_Remote_Config_Settings(world, service);
        hm::log::info("Remote data loaded and ready (last fetch time " +
                      hm::format_utc_time(service.info().fetch_time_ms) + ").");
      });
      return;
    // A failure reason other than the two named logs nothing but still reaches the gate check.
    case hm::LastFetchStatus::Failure:
      if (info.last_fetch_failure_reason == hm::FetchFailureReason::Throttled) {
        hm::log::info("Fetch throttled until " + hm::format_utc_time(info.throttled_end_time_ms));
      } else if (info.last_fetch_failure_reason == hm::FetchFailureReason::Error) {
        hm::log::info("Fetch failed for unknown reason");
      }
      // The store keeps what the last good pass wrote, the ad network's switch with it.
      if (GDPRboot* gate = GDPRboot::Instance->get()) gate->Check_toStartIronsource();
      return;
    // Nothing is copied and the gate is not asked, so the store stays as it was.
    case hm::LastFetchStatus::Pending:
      hm::log::info("Latest Fetch call still pending.");
      return;
  }
}

void firebase_init_bfr::Set_Remote_Config_Settings(hm::World& world, hm::RemoteConfig& service) {
  RC_ghosts_off(world, service);
  RC_Disable_Interstitial(world, service);
  RC_Disable_Banner(world, service);
  RC_Set_Joystick_Default(world, service);
  RC_RemoveBannerAds_Popup_enabler(world, service);
  RC_Remove_BannerAds_Popup_Timer(world, service);
  RC_HelpPath_Enabler(world, service);
  RC_HelpPath_UnlocksAvailable(world, service);
  RC_HelpPath_UnlockReward(world, service);
  RC_test_offers(world, service);
  RC_iS_Init_Enable_HuaweiY5Lite(world, service);
  RC_MAP_EXIT_ADS_NUMBER(world, service);
  // This one comes last because it can start the ad network; by then the other keys hold the
  // values of this pass.
  RC_IRONSOURCE_ENABLER(world, service);
}

void firebase_init_bfr::RC_ghosts_off(hm::World& world, hm::RemoteConfig& service) {
  copy_flag(world.prefs(), service.get_boolean("rconf_ghosts_off"), "RC_CONF_GHOSTSOFF", "rconfig");
}

void firebase_init_bfr::RC_Disable_Interstitial(hm::World& world, hm::RemoteConfig& service) {
  copy_flag(world.prefs(), service.get_boolean("rconf_nointerstitial_global"), "RCONF_NOINTERSTITIAL_ADS", "no_ads");
}

void firebase_init_bfr::RC_Disable_Banner(hm::World& world, hm::RemoteConfig& service) {
  copy_flag(world.prefs(), service.get_boolean("rconf_nobanner_global"), "RCONF_NOBANNER_ADS", "no_ads");
}

// Only for a player who has chosen no mode yet, and never against the player's own choice.
void firebase_init_bfr::RC_Set_Joystick_Default(hm::World& world, hm::RemoteConfig& service) {
  hm::Preferences& prefs = world.prefs();
  if (prefs.has_key("Controls_Joystick") || prefs.has_key("Controls_Swipe")) return;
  if (service.get_boolean("rconf_set_joy_default") && !prefs.has_key("Controls_ignoreRconf")) {
    // On later passes this key trips the early return above, so switching the remote default off
    // afterwards does not take the joystick mode away again.
    prefs.set_string("Controls_Joystick", "cojo");
    prefs.delete_key("Controls_Swipe");
  }
}

void firebase_init_bfr::RC_RemoveBannerAds_Popup_enabler(hm::World& world, hm::RemoteConfig& service) {
  copy_flag(world.prefs(), service.get_boolean("rconf_rmbads_enabler"), "RCONF_REMBADS_POPUP_ENABLER", "rcrembadsen");
}

void firebase_init_bfr::RC_Remove_BannerAds_Popup_Timer(hm::World& world, hm::RemoteConfig& service) {
  store_remote_number(world.prefs(), "RCONF_TIMER_REMBADS_POPUP", service.get_int64("rconf_timer_rmbads"));
}

// The switch on deletes the key, off writes it: a missing key means the help path is on.
void firebase_init_bfr::RC_HelpPath_Enabler(hm::World& world, hm::RemoteConfig& service) {
  copy_flag(world.prefs(), !service.get_boolean("rconf_helppath_enabler"), "RCONF_HELPPATH_DISABLED", "DISABLED");
}

void firebase_init_bfr::RC_HelpPath_UnlocksAvailable(hm::World& world, hm::RemoteConfig& service) {
  store_remote_number(world.prefs(), "RCONF_HELPPATH_UNLOCKS", service.get_int64("rconf_helppath_unlocksavailable"));
}

void firebase_init_bfr::RC_HelpPath_UnlockReward(hm::World& world, hm::RemoteConfig& service) {
  store_remote_number(world.prefs(), "RCONF_HELPPATH_REWARD", service.get_int64("rconf_helppath_unlocksreward"));
}

void firebase_init_bfr::RC_test_offers(hm::World& world, hm::RemoteConfig& service) {
  copy_flag(world.prefs(), service.get_boolean("rconf_test_offers"), "RCONF_TEST_OFFERS", "rcto");
}

void firebase_init_bfr::RC_iS_Init_Enable_HuaweiY5Lite(hm::World& world, hm::RemoteConfig& service) {
  copy_flag(world.prefs(), service.get_boolean("rconf_is_init_huawei_y5lite"), "RCONF_IS_INIT_HUAWEI_Y5LITE", "rciihy5l");
}

void firebase_init_bfr::RC_MAP_EXIT_ADS_NUMBER(hm::World& world, hm::RemoteConfig& service) {
  store_remote_number(world.prefs(), "RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", service.get_int64("rconf_ads_mapexit_count"));
}

// Switched on, the ad network may start (once per process, the gate decides); switched off, the
// key goes, but a network already running in this process stays.
void firebase_init_bfr::RC_IRONSOURCE_ENABLER(hm::World& world, hm::RemoteConfig& service) {
  const bool on = service.get_boolean("ironsource_enabler");
  // Written before the gate is asked, since Check_toStartIronsource looks for this key and would
  // otherwise return without starting anything.
  copy_flag(world.prefs(), on, "RCONF_IRONSOURCE_ENABLED", "rciron");
  if (!on) return;
  if (GDPRboot* gate = GDPRboot::Instance->get()) gate->Check_toStartIronsource();
}

}  // namespace game
