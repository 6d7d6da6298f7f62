/*
 * Ties sign-in, uploads and the service's own screens together around the stored "GPGS_OK" marker.
 * A button press that finds the marker uploads and opens its screen directly; without it, the
 * press starts a sign-in whose callback writes the marker, uploads both scores and achievements,
 * then opens the screen that was asked for. mWaitingForAuth keeps a second sign-in from starting
 * while one is unanswered, and pressWaiting_ tells whether that sign-in has to stop the busy
 * indicator. The uploads resend what the preferences hold on each run and keep no record of what
 * was sent.
 */
#include "progress/gp_autentication.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/game_services.hpp"
#include "platform/ui/activity_indicator.hpp"
#include "progress/best_time_keys.hpp"
#include "services/analytics_events.hpp"

namespace game {
namespace {

constexpr int kMenuIndex = 0;
constexpr double kUnlocked = 100.0;

// The achievement keys the menu's purchases store, each with the setting naming its achievement.
struct AchievementKey {
  const char* key;
  const char* setting;
};
// The pairs must be written out, since a setting cannot be derived from its key:
// "Achievements_Ghost" goes with "devil" and "Achievements_SS" with "speed".
constexpr AchievementKey kAchievements[] = {
    {"Achievements_African", "game_services.achievements.african"},
    {"Achievements_Voxelkin", "game_services.achievements.voxelkin"},
    {"Achievements_Doogie", "game_services.achievements.doogie"},
    {"Achievements_Ghost", "game_services.achievements.devil"},
    {"Achievements_Shield", "game_services.achievements.shield"},
    {"Achievements_SS", "game_services.achievements.speed"},
};

}  // namespace

std::optional<std::int32_t> leaderboard_milliseconds(float seconds) {
  // NaN has to leave first: it compares false with both bounds, so clamp would pass it on to the
  // integer cast.
  if (std::isnan(seconds)) return std::nullopt;
  // Widened to double before the multiplication, so the product is not rounded to float precision;
  // 12.3456 s gives 12345.
  const double millis = std::floor(static_cast<double>(seconds) * 1000.0);
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  // Clamped before the cast because converting an out-of-range double to an integer is undefined;
  // an infinite time ends at a bound.
  return static_cast<std::int32_t>(std::clamp(millis, low, high));
}

std::string GPautentication::setting(const std::string& key) { return hm::settings(world()).text(key); }

void GPautentication::on_first_frame() {
  currentLevelGP = world().active_scene_index();
  if (currentLevelGP != kMenuIndex) return;
  hm::GameServices& services = hm::game_services(world());
  services.activate();
  if (prefs().has_key("GPGS_OK") && !mWaitingForAuth && !services.signed_in()) {
    // Raised before the call, so that the callback's reset comes last even if the answer arrives
    // during the call.
    mWaitingForAuth = true;
    // Nothing is reported after the silent sign-in, whatever its outcome.
    services.sign_in(*this, [this](bool) { mWaitingForAuth = false; }, hm::SignInMode::Silent);
  }
}

// Nothing follows the one-frame wait, and Button does not wait for this sequence; stopping the
// indicator is left to Button and its callback.
hm::Sequence GPautentication::ActivityIndicatorStart() {
  hm::ActivityIndicator& indicator = hm::activity_indicator(world());
  indicator.set_style(hm::ActivityIndicatorStyle::InversedLarge);
  indicator.start();
  co_await hm::next_frame();
}

void GPautentication::LeaderboardsButton() { Button(Screen::Leaderboards); }
void GPautentication::AchievementsButton() { Button(Screen::Achievements); }

void GPautentication::Button(Screen screen) {
  start(ActivityIndicatorStart());
  hm::GameServices& services = hm::game_services(world());
  hm::ActivityIndicator& indicator = hm::activity_indicator(world());
  if (prefs().has_key("GPGS_OK")) {
    indicator.stop();
    // Only the records belonging to the requested screen are sent on this path, before it opens.
    if (screen == Screen::Leaderboards) {
      LeaderboardsUpdate();
      ShowLeaderboards();
    } else {
      AchievementsUpdate();
      ShowAchievements();
    }
    return;
  }
  if (mWaitingForAuth || services.signed_in()) {
    // Nothing to do now; a press's own sign-in stops the indicator when it is answered.
    if (!pressWaiting_) indicator.stop();
    return;
  }
  mWaitingForAuth = true;
  pressWaiting_ = true;
  // The screen is captured by value because the answer may come after Button has returned.
  services.sign_in(*this, [this, screen](bool success) {
    hm::ActivityIndicator& busy = hm::activity_indicator(world());
    // Both flags fall before the outcome is looked at, so a failed sign-in leaves the next press
    // free to try again.
    mWaitingForAuth = false;
    pressWaiting_ = false;
    if (!success) {
      busy.stop();
      log_event(world(), "gpg_failedAuth");
      return;
    }
    prefs().set_string("GPGS_OK", "Authenticated");
    LeaderboardsUpdate();
    AchievementsUpdate();
    busy.stop();
    if (screen == Screen::Leaderboards) {
      ShowLeaderboards();
    } else {
      ShowAchievements();
    }
    log_event(world(), "gpg_successAuth");
  });
}

void GPautentication::ShowLeaderboards() {
  hm::game_services(world()).show_leaderboards();
  log_event(world(), "panel_leaderbords");
}

void GPautentication::ShowAchievements() {
  hm::game_services(world()).show_achievements();
  log_event(world(), "panel_achievements");
}

void GPautentication::LeaderboardsUpdate() {
  hm::GameServices& services = hm::game_services(world());
  for (int level = 0; level < kLevelCount; ++level) {
    const std::string key = best_time_key(0, level);
    // A level without a stored time would otherwise read as 0 and be reported as a score of 0 ms.
    // Levels count from 0 here, so level 0 is the chooser "L1".
    if (!prefs().has_key(key)) continue;
    const float seconds = prefs().get_float(key);
    const std::optional<std::int32_t> millis = leaderboard_milliseconds(seconds);
    if (!millis) {
      hm::log::warning("game services: the best time " + key + " is not a number; level " + std::to_string(level) +
                       " is not reported");
      continue;
    }
    services.report_score(setting("game_services.leaderboards.level" + std::to_string(level)), *millis);
  }
}

void GPautentication::AchievementsUpdate() {
  hm::GameServices& services = hm::game_services(world());
  for (const AchievementKey& a : kAchievements) {
    // The key's presence alone counts as bought; its value is not read.
    if (prefs().has_key(a.key)) services.report_progress(setting(a.setting), kUnlocked);
  }
}

}  // namespace game
