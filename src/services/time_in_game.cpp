#include "services/time_in_game.hpp"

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
  // The menu shop's offer of the same reward goes, now that it is had.
  const hm::Object* shop_button = gui->Shop_Button_Remove_Banners_for_Session.get();
  if (shop_button && shop_button->active_self()) {
    const bool offered = !bannerAdsRemoved && hm::ad_network(world()).rewarded_available();
    hm::set_active(gui->Shop_Button_Remove_Banners_for_Session, offered);
  }
}

}  // namespace game
