// The reward panels of the menu and a level: congratulations, the points burst, the
// need-more-points panel and the one-time offer.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/gui_controller.hpp"
#include "flow/offer_random.hpp"
#include "flow/roster.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/remote_config.hpp"
#include "progress/best_time_keys.hpp"
#include "progress/hedra_points.hpp"
#include "services/analytics_events.hpp"
#include "services/played_games_counter.hpp"
#include "services/splash_screen.hpp"

namespace game {
namespace {

// Both keys work by presence: the first records that the reward was earned, the second that it was
// claimed, and a claim ends the panel for good.
constexpr const char* kCongratsEarnedKey = "CongratsShowPanel";
constexpr const char* kCongratsClaimedKey = "Congrats_onlyOnce";
constexpr std::int32_t kCongratsReward = 1000;
// Also how long the panel stays up after a claim, since the effect's end closes it.
constexpr float kCongratsEffectSeconds = 4;
constexpr float kBurstSeconds = 1.5f;

constexpr const char* kOfferSwitchKey = "RCONF_TEST_OFFERS";
constexpr const char* kTimesLaunchedKey = "TimesLaunched";
constexpr const char* kOfferThresholdParameter = "rconf_test_offers_played_games";
constexpr std::int64_t kOfferThresholdDefault = 2;

// The offer's threshold, read straight from the remote configuration: its active value, or the
// in-app default while the service knows none (before its defaults are registered).
std::int64_t offer_threshold(hm::World& world) {
  hm::RemoteConfig& remote = hm::remote_config(world);
  return remote.value(kOfferThresholdParameter) ? remote.get_int64(kOfferThresholdParameter) : kOfferThresholdDefault;
}

// The unlock keys of the six offerable items.
constexpr std::string_view unlock_key(Character c) { return kCharacters[static_cast<std::size_t>(c)].unlock_key; }
constexpr std::string_view unlock_key(PowerUp p) { return kPowerUps[static_cast<std::size_t>(p)].unlock_key; }
// These must stay the same six items as the roster's offer order, or Check_for_All_Unlocked would
// disagree with the list that Check_Unlocked_Items builds.
constexpr std::array<std::string_view, 6> kOfferableUnlockKeys{
    unlock_key(Character::African), unlock_key(Character::Doogie), unlock_key(Character::Devil),
    unlock_key(Character::Voxelkin), unlock_key(PowerUp::Shield),  unlock_key(PowerUp::SuperSpeed)};

// One row of the offer table: what the offered item is called on the panel, which picture shows
// and which event says so.
struct OfferRow {
  // Searched for inside the drawn name, so it has to match the roster's offer name for the item; a
  // name that matches no row opens no offer.
  std::string_view offer_name;
  const char* title;
  // A pointer to member, so one constant table serves whichever controller is running:
  // `this->*row.picture` picks that controller's own object.
  hm::Ref<hm::Object> GUIController::*picture;
  const char* event;
};

constexpr std::array<OfferRow, 6> kOfferRows{{
    {"Character_afromaz", "TEST AFROMAN SKIN", &GUIController::test_offer_afromaz, "test_offer_gen_afromaz"},
    {"Character_doogie", "TEST DOOGIE SKIN", &GUIController::test_offer_baron, "test_offer_gen_baron"},
    {"Character_devil", "TEST DEVIL SKIN", &GUIController::test_offer_devil, "test_offer_gen_devil"},
    {"Character_voxelkiner", "TEST VOXELKINER SKIN", &GUIController::test_offer_officer, "test_offer_gen_voxelkiner"},
    {"Character_shield", "TEST SUPER SHIELD", &GUIController::test_offer_superShield, "test_offer_gen_shield"},
    {"Character_speed", "TEST SUPER SPEED", &GUIController::test_offer_superSpeed, "test_offer_gen_speed"},
}};

}  // namespace

// ---------------------------------------------------------------- congratulations

void GUIController::Congrats_Show_Panel() {
  if (prefs().has_key(kCongratsClaimedKey)) return;
  Congrats_Check_Scores();
  if (prefs().has_key(kCongratsEarnedKey)) {
    Congrats_Open_Panel();
  } else {
    // Not yet earned: closing also brings back a rate panel that was waiting behind this one.
    Congrats_Exit_Panel();
  }
}

// Earned means a best time is stored under index 0 for every level; the first gap ends the scan.
// Once the key is written, later calls skip the scan.
void GUIController::Congrats_Check_Scores() {
  if (prefs().has_key(kCongratsEarnedKey)) return;
  for (int level = 0; level < kLevelCount; ++level) {
    if (!prefs().has_key(best_time_key(0, level))) return;  // "0HScoreLevel0" … "0HScoreLevel7"
  }
  prefs().set_string(kCongratsEarnedKey, "");
}

void GUIController::Congrats_Open_Panel() {
  hm::set_active(Panel_Congrats, true);
  hm::set_active(Congrats_effects, false);
  Congrats_updateScore();
  // A rate panel already showing is hidden and remembered in delayRatePanel, the same flag
  // Open_Rate sets when it is asked to open while this panel is up.
  if (const hm::Object* rate = Panel_Rate.get(); rate && rate->active_self()) {
    delayRatePanel = true;
    hm::set_active(Panel_Rate, false);
  }
  log_event(world(), "panel_congrats");
}

// The rate panel comes back once: the effect's end closes the panel again after the player may
// already have closed it, and a second reopening would bring back a rate panel the player has
// dealt with meanwhile.
void GUIController::Congrats_Exit_Panel() {
  // Has to come before Open_Rate, which tests whether this panel is active: were it still up, the
  // call would only set delayRatePanel again and no rate panel would appear.
  hm::set_active(Panel_Congrats, false);
  if (delayRatePanel) {
    delayRatePanel = false;
    Open_Rate();
  }
}

void GUIController::Congrats_updateScore() {
  if (hm::Text* label = congrats_hedra_points.get()) label->text = std::to_string(prefs().get_int(kHedraPointsKey, 0));
}

void GUIController::Congrats_Claim_Reward() {
  // The claimed key is written along with the points, so a second press while the effect still
  // runs adds nothing and only logs the event.
  if (!prefs().has_key(kCongratsClaimedKey)) {
    prefs().set_string(kCongratsClaimedKey, "");
    add_hedra_points(prefs(), kCongratsReward);
    Sound_Gem();
    RecalculatePoints();
    // Reads the stored total, so it must follow add_hedra_points: with 250 points before the claim
    // the label now shows 1250.
    Congrats_updateScore();
    start(Congrats_Hedra_effects());
  }
  log_event(world(), "panel_congrats_claimreward");
}

hm::Sequence GUIController::Congrats_Hedra_effects() {
  hm::set_active(Congrats_effects, true);
  co_await hm::wait(kCongratsEffectSeconds);
  Congrats_Exit_Panel();
}

// ---------------------------------------------------------------- points burst in a level

void GUIController::Show_Hedra_Fireworks() {
  if (hm::Object* image = hedra_ingame_image.get()) {
    if (auto* animation = image->get<hm::Animator>()) {
      // Switched off and on again, then its current clip from the start: play() alone would let
      // a clip that is still showing go on where it is.
      animation->set_enabled(false);
      animation->set_enabled(true);
      const std::vector<std::string> running = animation->running();
      if (!running.empty()) {
        const std::string current = running.back();
        animation->stop_all();
        animation->play(current);
      }
    }
  }
  // Off and on again so that effects still showing from an earlier burst are activated afresh.
  hm::set_active(hedra_ingame_effects, false);
  hm::set_active(hedra_ingame_effects, true);
  start(Disable_Hedra_ingame_effects(kBurstSeconds));
}

hm::Sequence GUIController::Disable_Hedra_ingame_effects(float disableTime) {
  co_await hm::wait(disableTime);
  hm::set_active(hedra_ingame_effects, false);
}

void GUIController::Stop_Hedra_Fireworks() {
  // With either object missing neither is touched, which also makes the dereference below valid.
  if (!hedra_ingame_image || !hedra_ingame_effects) return;
  if (auto* animation = hedra_ingame_image->get<hm::Animator>()) animation->set_enabled(false);
  hm::set_active(hedra_ingame_effects, false);
}

// ---------------------------------------------------------------- need more points

void GUIController::Open_NeedGems() {
  hm::set_active(Panel_needmoregems, true);
  // Availability is sampled once, on opening; the button does not follow later changes while the
  // panel stays up.
  hm::set_active(Button_needmoregems_RV, rewarded_video_available());
  log_event(world(), "panel_needMoreGems");
}

void GUIController::NeedGems_button_OK() { hm::set_active(Panel_needmoregems, false); }

// ---------------------------------------------------------------- the one-time offer

bool GUIController::Check_for_All_Unlocked() {
  for (std::string_view key : kOfferableUnlockKeys) {
    if (!prefs().has_key(key)) return false;
  }
  return true;
}

// Decides between the trial offer and the level chooser from two counts. On a first launch, 0
// games played leads to the chooser, 1 to the once-per-menu offer, and 2 or more to the remote
// threshold. On later launches everything comes one game sooner: 0 gives the once-per-menu offer,
// 1 or more the threshold.
void GUIController::Check_Test_Offer() {
  // The video must be available here because the offer's button later requests it without testing
  // again.
  if (!prefs().has_key(kOfferSwitchKey) || !splash_screen::normalSplashDone || !rewarded_video_available()) {
    Open_ChooseLevel1();
    return;
  }
  // A missing count reads as 0 and is treated like a first launch.
  const std::int32_t launches = prefs().get_int(kTimesLaunchedKey, 0);
  const int played = playedGamesCounter::played_games_count;
  const bool once_per_visit = launches <= 1 ? played == 1 : played == 0;
  const bool threshold = launches <= 1 ? played >= 2 : played >= 1;

  if (once_per_visit) {
    if (testoffer_once_per_menu) {
      Open_ChooseLevel1();
    } else {
      Check_Unlocked_Items();
      testoffer_once_per_menu = true;
    }
  } else if (threshold) {
    // With the default threshold of 2, a later launch with 1 game played goes to the chooser and
    // with 2 gets the offer. A configured value below 1 acts like 1, since this branch is not
    // reached with fewer games.
    if (played >= offer_threshold(world())) {
      Check_Unlocked_Items();
      // Back to 1, not 0: on later launches 0 would select the once-per-menu branch instead of the
      // threshold.
      playedGamesCounter::played_games_count = 1;
    } else {
      Open_ChooseLevel1();
    }
  } else {
    Open_ChooseLevel1();
  }
}

// Despite its name, unlockedC holds the items still locked; Check_Unlocked_Items fills it just
// before calling this.
void GUIController::Generate_Offer() {
  if (unlockedC.empty()) return;
  // Kept in a member because Set_Proper_Item reads it again once the video has been watched, to
  // grant the item shown here.
  generated_string = GetRandomInspectorString();
  for (const OfferRow& row : kOfferRows) {
    if (generated_string.find(row.offer_name) == std::string::npos) continue;
    if (hm::Text* title = test_character_name.get()) title->text = row.title;
    // Hides the picture of an earlier offer first, so that just one shows.
    Clear_Offer_options();
    hm::set_active(this->*row.picture, true);
    log_event(world(), row.event);
    Open_OneTime_Offer_Panel();
    return;
  }
}

std::string GUIController::GetRandomInspectorString() {
  // Keeps an empty list away from the random index, as there would be no valid element to return.
  if (unlockedC.empty()) return {};
  return unlockedC[random_offer_index(unlockedC.size())];
}

void GUIController::Clear_Offer_options() {
  for (const OfferRow& row : kOfferRows) hm::set_active(this->*row.picture, false);
}

void GUIController::Open_OneTime_Offer_Panel() {
  hm::set_active(testOfferPanel, true);
  Audio_Shiny();
  log_event(world(), "panel_test_offer");
}

void GUIController::Audio_Shiny() {
  if (hm::AudioSource* source = _asorce.get()) source->play_one_shot(rewarded_unlocked);
}

void GUIController::Exit_OneTime_Offer_Panel() {
  hm::set_active(testOfferPanel, false);
  // The offer was shown in place of the level chooser, so closing it continues there; the
  // completed trial video passes through here too.
  Open_ChooseLevel1();
}

}  // namespace game
