/*
 * Grants the reward for a watched video and logs the ad's events. Expect_Reward records which
 * controller asked; when the network reports a reward, RewardedVideoAdRewardedEvent takes that
 * record, checks that the same controller is still current and that the reward has something to
 * act on, and lets Dispatch_Reward run the completion. The kind travels separately in
 * GUIController::myRewardIs, so it must be stored before the reward arrives. Availability changes
 * go straight to the current controller's help-path button.
 */
#include "ads/ironsource_rewarded.hpp"

#include <string>

#include "flow/gui_controller.hpp"
#include "flow/menu_touches_cs.hpp"
#include "pickups/ghost_controller.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/services/ad_network.hpp"
#include "services/analytics_events.hpp"
#include "services/time_in_game.hpp"

namespace game {
namespace {

// What a reward of `kind` acts on in the scene, when it is missing there; null when it is there
// (or the kind needs nothing beyond the scene controller).
const char* missing_owner(const GUIController& gui, const std::string& kind) {
  if (kind == "continue" && !ghostController::Instance->get()) return "ghost controller";
  if ((kind == "extrapoints" || kind == "extrapointsIneed") && !menuTouchesCS::Instance->get()) {
    return "menu touch handler";
  }
  if (kind == "rembads" && !timeInGame::Instance->get()) return "scene timer (timeInGame)";
  if (kind == "offer" && !gui.testOfferPanel) return "offer panel";
  // A kind outside the six also ends here, and is left for Dispatch_Reward to report as unmatched.
  return nullptr;
}

std::string quoted(const std::string& kind) { return "\"" + kind + "\""; }

}  // namespace

// Replaces any earlier wait: two requests before a reward leave a single wait, held for the later
// controller, so only one reward is granted.
void ironSource_Rewarded::Expect_Reward(GUIController& asked_by) { awaited = AwaitedReward{true, &asked_by}; }

void ironSource_Rewarded::on_create() { hm::claim_surviving_instance(instance, *this); }

void ironSource_Rewarded::on_first_frame() {
  // Without this return a second copy would listen too, and one reported reward would reach two
  // handlers, the later of which would find nothing awaited.
  if (destroy_pending()) return;  // a second copy, on its way out
  if (device_excepted(world(), {ApiLevel_27, DeviceModel_HuaweiY5Lite})) {
    hm::log::info("rewarded video: not started on this device (" + DeviceModel_HuaweiY5Lite + ", " + ApiLevel_27 + ")");
    return;
  }
  hm::AdNetwork& ads = hm::ad_network(world());
  using hm::AdEvent;
  using hm::AdEventKind;
  ads.listen(AdEventKind::RewardedOpened, *this, [this](const AdEvent&) { RewardedVideoAdOpenedEvent(); });
  ads.listen(AdEventKind::RewardedClosed, *this, [this](const AdEvent&) { RewardedVideoAdClosedEvent(); });
  ads.listen(AdEventKind::RewardedAvailabilityChanged, *this,
             [this](const AdEvent& e) { RewardedVideoAvailabilityChangedEvent(e.available); });
  ads.listen(AdEventKind::RewardedStarted, *this, [this](const AdEvent&) { RewardedVideoAdStartedEvent(); });
  ads.listen(AdEventKind::RewardedEnded, *this, [this](const AdEvent&) { RewardedVideoAdEndedEvent(); });
  ads.listen(AdEventKind::RewardedRewarded, *this, [this](const AdEvent& e) { RewardedVideoAdRewardedEvent(e.placement); });
  ads.listen(AdEventKind::RewardedShowFailed, *this, [this](const AdEvent& e) { RewardedVideoAdShowFailedEvent(e.error); });
  ads.listen(AdEventKind::RewardedClicked, *this, [this](const AdEvent& e) { RewardedVideoAdClickedEvent(e.placement); });
  // Stays false on both early returns above, for a second copy as well as for the excepted device.
  registered_ = true;
}

void ironSource_Rewarded::RewardedVideoAdOpenedEvent() { log_event(world(), "ad_rewardedOpened"); }

void ironSource_Rewarded::RewardedVideoAdShowFailedEvent(const std::string& /*error*/) {
  log_event(world(), "ad_rewardedFailed");
}

void ironSource_Rewarded::RewardedVideoAdClickedEvent(const std::string& /*placement*/) {
  log_event(world(), "ad_rewardedLeaving");
}

// In a level the help-path button may now offer more credits for a video, or hide once neither
// a credit nor a video is left. The menu has no help path.
void ironSource_Rewarded::RewardedVideoAvailabilityChangedEvent(bool available) {
  if (world().active_scene_index() == 0) return;
  GUIController* gui = GUIController::Instance->get();
  if (!gui) return;
  if (available) {
    gui->Help_Path_Button_Show();
  } else {
    gui->Help_Path_Button_Hide_Check();
  }
}

void ironSource_Rewarded::RewardedVideoAdRewardedEvent(const std::string& /*placement*/) {
  // Copied, so that the log lines below name the kind that was stored when the reward arrived.
  const std::string kind = GUIController::myRewardIs;
  const AwaitedReward awaiting = awaited;
  if (!awaiting.waiting) {
    hm::log::warning("rewarded video: a second reward for one show request (kind " + quoted(kind) + ") grants nothing");
    return;
  }
  // Cleared before the checks, so a reward that is turned down still uses up its request, and
  // before the completion, so a new request made from there would keep its wait.
  awaited = AwaitedReward{};
  GUIController* gui = GUIController::Instance->get();
  GUIController* asked_by = awaiting.asked_by.get();
  // The null test has to come first: with no current controller and none remembered, the two
  // pointers would compare equal and the next branch would dereference null.
  if (!gui || asked_by != gui) {
    hm::log::warning("rewarded video: the " + quoted(kind) +
                     " reward arrived after the scene that asked for it was replaced; nothing is granted");
  } else if (const char* missing = missing_owner(*gui, kind)) {
    hm::log::warning("rewarded video: the " + quoted(kind) + " reward finds no " + missing +
                     " in this scene; nothing is granted");
  } else if (!Dispatch_Reward(*gui)) {
    hm::log::info("rewarded video: no reward goes with the kind " + quoted(kind));
  }
  // Reached by granted and turned-down rewards alike; only a reward that nobody awaited returns
  // earlier without this event.
  log_event(world(), "ad_rewardedReward");
}

// Each kind is tested on its own, in the order of the six; a completion runs before its events.
bool ironSource_Rewarded::Dispatch_Reward(GUIController& gui) {
  // Taken before a completion runs, so the events carry the scene the reward arrived in: index 3
  // gives "ad_rewardedReward_Continue_id_3".
  const std::string level = std::to_string(world().active_scene_index());
  bool matched = false;
  auto is = [&](const char* value) {
    // Reads the stored kind afresh at each test, not the caller's copy. For "offer" the first five
    // tests miss and leave matched false, and the sixth sets it; once true it stays true.
    const bool hit = GUIController::myRewardIs.get() == value;
    matched = matched || hit;
    return hit;
  };
  if (is("continue")) {
    gui.Watch_Video_Continue_Completed();
    log_event(world(), "ad_rewardedReward_Continue");
    log_event(world(), "ad_rewardedReward_Continue_id_" + level);
  }
  if (is("extrapoints")) {
    gui.Watch_Video_ExtraPoints_Completed();
    log_event(world(), "ad_rewardedReward_extraPoints");
  }
  if (is("extrapointsIneed")) {
    gui.Watch_Video_ExtraPoints_NeedMorePanel_Completed();
    log_event(world(), "ad_rewardedReward_extraPoints_needmore");
  }
  if (is("rembads")) {
    gui.Watch_Video_Rembads_Completed();
    log_event(world(), "ad_rewardedReward_rembads");
    log_event(world(), "ad_rewardedReward_rembads_id_" + level);
  }
  if (is("helppath")) {
    gui.Watch_Video_Help_Path_Video_Completed();
    log_event(world(), "ad_rewardedReward_helppath");
    log_event(world(), "ad_rewardedReward_helppath_id_" + level);
  }
  if (is("offer")) {
    gui.Watch_Video_TestOffer_Completed();
    log_event(world(), "ad_rewardedReward_offer");
    // Read after the completion, so the event name carries the text as the completion left it.
    log_event(world(), "ad_rewardedReward_offer_" + gui.generated_string);
  }
  return matched;
}

ironSource_Rewarded& add_rewarded_handler(hm::Object& object) { return object.add<ironSource_Rewarded>(); }

}  // namespace game
