#include "services/time_in_game.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "flow/gui_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"
#include "services/remote_values.hpp"

namespace game {
namespace {

constexpr int kMenuIndex = 0;
constexpr float kSampleSeconds = 1;

}  // namespace

// Made with the scene, so the scene's time starts here.
void timeInGame::on_create() {
  Instance = hm::Ref<timeInGame>(this);
  scene_loaded_at_ = world().precise_time();
}

float timeInGame::since_scene_load() const { return static_cast<float>(world().precise_time() - scene_loaded_at_); }

void timeInGame::on_first_frame() {
  if (world().active_scene_index() == kMenuIndex) return;
  startupTime = since_scene_load();
  start(EverySecond());
  GUIController* gui = GUIController::Instance->get();
  if (!prefs().has_key("RCONF_REMBADS_POPUP_ENABLER") || bannerAdsRemoved || GUIController::dismissed_popup_rembads ||
      !gui || !gui->rembads_panel) {
    return;
  }
  const RemoteInt64 due = remote_int64(prefs(), "RCONF_TIMER_REMBADS_POPUP", kDefaultPopupSeconds, "banner ads popup");
  popup_show_time = due.wide;
  Int_popup_show = due.low;
  start_checking = true;
}

hm::Sequence timeInGame::EverySecond() {
  for (;;) {
    co_await hm::wait(kSampleSeconds);
    CheckPopup();
  }
}

// Due once per visit: a level without a video at that moment goes without the popup. While a
// panel covers the game (the map, the end of the level, …: the running interface is hidden) it
// waits for the game to show again, so it never opens over a panel or brings the banner back
// over one when it closes.
void timeInGame::CheckPopup() {
  startupTime = since_scene_load();
  if (!start_checking || startupTime <= static_cast<float>(Int_popup_show)) return;
  GUIController* gui = GUIController::Instance->get();
  if (const hm::Object* running = gui ? gui->OnScreen_GUI.get() : nullptr; running && !running->active_in_hierarchy()) return;
  start_checking = false;
  if (gui && hm::ad_network(world()).rewarded_available()) gui->Open_RemoveBannerAds_Panel();
}

void timeInGame::Hide_Banners() {
  bannerAdsRemoved = true;
  GUIController* gui = GUIController::Instance->get();
  if (!gui) return;
  if (world().active_scene_index() != kMenuIndex) {
    gui->Hide_Banner();
    return;
  }
  // The menu shop's offer of the same reward goes, now that it is had, and the shop says it has
  // nothing left.
  const hm::Object* shop_button = gui->Shop_Button_Remove_Banners_for_Session.get();
  if (shop_button && shop_button->active_self()) gui->Shop_Menu_Refresh_Buttons();
}

int timeInGame::minutes_of(float seconds) {
  const double minutes = static_cast<double>(seconds) / 60.0;
  if (!std::isfinite(minutes) || minutes <= 0) return 0;
  const double floor = std::floor(minutes);
  const double rest = minutes - floor;
  double whole = rest < 0.5 ? floor : rest > 0.5 ? floor + 1 : (std::fmod(floor, 2.0) == 0 ? floor : floor + 1);
  whole = std::min(whole, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  return static_cast<int>(whole);
}

// The scene is left: its minutes join both totals. A total at the top of the range stays there.
void timeInGame::on_destroy() {
  timeInGameInt = minutes_of(startupTime);
  const auto add = [this](const char* key) {
    const std::int64_t sum = static_cast<std::int64_t>(prefs().get_int(key, 0)) + timeInGameInt;
    const auto total = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
    prefs().set_int(key, total);
    return total;
  };
  sumTime = add(kTimeInGameKey);
  sumTime_rate = add(kTimeInGameRateKey);
}

}  // namespace game
