// The help path: credits in the preference store, topped up once per process; the level's
// button that spends one and shows the path for 10 s followed by four blinks; the panel that
// offers more credits for a rewarded video, and what that video grants.
#include <cstdint>
#include <limits>
#include <string>

#include "flow/gui_controller.hpp"
#include "flow/help_path_sounds.hpp"
#include "platform/core/object.hpp"
#include "platform/core/sequence.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "services/analytics_events.hpp"
#include "services/remote_values.hpp"

namespace game {
namespace {

constexpr const char* kCreditsKey = "ShowHelpCap";
constexpr const char* kStartUnlocksKey = "RCONF_HELPPATH_UNLOCKS";
constexpr const char* kRewardKey = "RCONF_HELPPATH_REWARD";
constexpr const char* kDisabledKey = "RCONF_HELPPATH_DISABLED";

bool is_active(const hm::Ref<hm::Object>& object) {
  const hm::Object* o = object.get();
  return o && o->active_self();
}

void set_text(const hm::Ref<hm::Text>& label, std::string text) {
  if (hm::Text* t = label.get()) t->text = std::move(text);
}

// Callers add in 64 bits and narrow here, so a count at the limit stays there: 2147483647 + 2
// gives 2147483647 rather than overflowing.
std::int32_t clamped(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace

// ---------------------------------------------------------------- remote values and credits

int GUIController::HelpPath_GetRCONF_StartUnlocks() {
  return remote_number(prefs(), kStartUnlocksKey, kHelpPathDefaultCredits, "help path");
}

int GUIController::HelpPath_GetRCONF_Reward() { return remote_number(prefs(), kRewardKey, kHelpPathDefaultCredits, "help path"); }

// Once per process, at the first controller: every launch begins with at least the starting
// credits; a larger stored count is kept.
void GUIController::HelpPath_TopUp_Credits() {
  // The flag is static, so reloading a level or returning to the menu does not refill spent
  // credits.
  if (doOnceRenewHelppath) return;
  doOnceRenewHelppath = true;
  const int start = HelpPath_GetRCONF_StartUnlocks();
  // With a start of 2, a stored 1 or a missing key becomes 2, while a stored 5 stays 5.
  if (prefs().get_int(kCreditsKey, 0) < start) prefs().set_int(kCreditsKey, start);
}

// ---------------------------------------------------------------- the button

void GUIController::Help_Path_Button_Show() {
  if (!HelpPathButton) return;
  // The remote switch comes first and hides the button even when credits are left.
  if (prefs().has_key(kDisabledKey)) {
    hm::set_active(HelpPathButton, false);
    return;
  }
  const int credits = prefs().get_int(kCreditsKey, 0);
  // While the path is running the button stays hidden, but the labels below are still brought up
  // to date. They share the button, so filling one means blanking the other.
  hm::set_active(HelpPathButton, !hp_isNowEnabled);
  if (credits > 0) {
    set_text(HelpPathLeft_text, "x " + std::to_string(credits));
    set_text(HelpPath_GetMore_text, "");
    return;
  }
  // Without credits the button is only worth showing if a video can be offered; otherwise it is
  // hidden again below.
  if (rewarded_video_available()) {
    set_text(HelpPathLeft_text, "");
    set_text(HelpPath_GetMore_text, "GET\nMORE!");
    return;
  }
  hm::set_active(HelpPathButton, false);
}

void GUIController::Help_Path_Button_Hide_Check() {
  if (prefs().get_int(kCreditsKey, 0) <= 0) hm::set_active(HelpPathButton, false);
}

void GUIController::Help_Path_Button_Hide() { hm::set_active(HelpPathButton, false); }

void GUIController::Open_Help_Path_Panel() {
  if (prefs().get_int(kCreditsKey, 0) > 0) {
    HelpPath_VisibleForCredit();
    return;
  }
  hm::set_active(Panel_HelpPath, true);
  // The number comes from the same getter that Watch_Video_Help_Path_Video_Completed adds, so the
  // text and the grant agree.
  set_text(HelpPath_RewardedUnlocks_text, "<COLOR=YELLOW> WATCH A</COLOR> VIDEO TO <COLOR=RED>GET +" +
                                              std::to_string(HelpPath_GetRCONF_Reward()) +
                                              " </COLOR>EXTRA<COLOR=YELLOW> HINTS NOW!</COLOR>");
  Hide_Banner();
  log_event(world(), "helppath_panel_more_credits");
}

void GUIController::HelpPath_VisibleForCredit() {
  const int credits = prefs().get_int(kCreditsKey, 0);
  prefs().set_int(kCreditsKey, clamped(std::int64_t{credits} - 1));
  // Exit_Show_Path_Panel also asks for the banner, so it is called only when the panel is really
  // open.
  if (is_active(Panel_HelpPath)) Exit_Show_Path_Panel();
  Help_Path_Show();
  // Hidden for the whole run so that a second tap cannot spend another credit and start an
  // overlapping sequence.
  Help_Path_Button_Hide();
  start(Help_Path_Delay_Blinking());
  log_event(world(), "helppath_displayed");
  if (credits <= 0) log_event(world(), "helppath_used_all");
}

void GUIController::Exit_Show_Path_Panel() {
  hm::set_active(Panel_HelpPath, false);
  Show_Banner();
}

// ---------------------------------------------------------------- the video

void GUIController::ShowRewardedAd_Help_Path_VideoAd() {
  ShowRewardedAd("helppath", "Rewarded_HelpPath_LevelID_" + std::to_string(world().active_scene_index()));
}

void GUIController::Watch_Video_Help_Path_Video_Completed() {
  const int credits = prefs().get_int(kCreditsKey, 0);
  // Stored before the button is refreshed, because Help_Path_Button_Show reads the count back: 0
  // credits plus a reward of 2 shows "x 2".
  prefs().set_int(kCreditsKey, clamped(std::int64_t{credits} + HelpPath_GetRCONF_Reward()));
  Help_Path_Button_Show();
  if (is_active(Panel_HelpPath)) Exit_Show_Path_Panel();
}

// ---------------------------------------------------------------- the path and its blinks

void GUIController::Help_Path_Show() {
  hm::set_active(HelpPath, true);
  hp_isNowEnabled = true;
}

// Leaves hp_isNowEnabled set, so the dark half of a blink does not count as the end of the run.
void GUIController::Help_Path_Hide() { hm::set_active(HelpPath, false); }

void GUIController::Help_Path_Blink() { start(Help_Path_Delay_Blinking()); }

hm::Sequence GUIController::Help_Path_Delay_Blinking() {
  // Looked up afresh at each use, since the component may be gone after a wait.
  auto sounds = [this]() -> HelpPathSounds* { return _HelpPathSounds.get(); };
  if (HelpPathSounds* s = sounds()) s->HP_Play_Start();
  co_await hm::wait(kHelpPathShowSeconds);
  for (int blink = 0; blink < kHelpPathBlinks; ++blink) {
    Help_Path_Hide();
    if (HelpPathSounds* s = sounds()) s->HP_Play_Tick();
    co_await hm::wait(kHelpPathBlinkSeconds);
    Help_Path_Show();
    if (HelpPathSounds* s = sounds()) s->HP_Play_Tick();
    co_await hm::wait(kHelpPathBlinkSeconds);
  }
  if (HelpPathSounds* s = sounds()) s->HP_Play_End();
  // The last blink ends with the path shown and the flag set again by Help_Path_Show, so both are
  // undone here.
  Help_Path_Hide();
  // Must be cleared before Help_Path_Button_Show, which would otherwise keep the button hidden.
  hp_isNowEnabled = false;
  Help_Path_Button_Show();
}

}  // namespace game
