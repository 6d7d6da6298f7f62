#include "pickups/ghost_controller.hpp"

#include <algorithm>

#include "flow/gui_controller.hpp"
#include "pickups/ghost.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/rect_layout.hpp"
#include "progress/score_counter.hpp"
#include "progress/timer.hpp"
#include "services/analytics_events.hpp"

namespace game {
namespace {

// A widget's local x is its layout offset; a plain object's, its local position.
void set_local_x(hm::Object& o, float x) {
  if (auto* layout = o.get<hm::RectLayout>()) {
    layout->offset.x = x;
  } else {
    o.transform.local_position.x = x;
  }
}

// The banner and video operations are the current scene controller's; without one (the scene is
// being replaced) they are skipped.
template <class Op>
void with_gui(Op op) {
  if (GUIController* gui = GUIController::Instance->get()) op(*gui);
}

}  // namespace

void ghostController::on_create() { Instance = hm::Ref<ghostController>(this); }

void ghostController::on_first_frame() { currentLevelID = world().active_scene_index(); }

void ghostController::caught_by(ghost& g) {
  if (!waits_on_panel(g)) caught_.emplace_back(&g);
}

bool ghostController::waits_on_panel(const ghost& g) const {
  return std::any_of(caught_.begin(), caught_.end(), [&](const hm::Ref<ghost>& r) { return r.get() == &g; });
}

void ghostController::released(const ghost& g) {
  std::erase_if(caught_, [&](const hm::Ref<ghost>& r) { return r.get() == &g || !r; });
  if (caught_.empty()) SavedFromGhost = false;
}

bool ghostController::panel_open() const {
  const hm::Object* panel = PanelGhost.get();
  return panel && panel->active_self();
}

void ghostController::Panel_Ghost_20p() {
  if (endoflevel_ghost) return;
  Open_Panel_Ghost();
  hm::set_active(button_20p_gray, false);
  hm::set_active(button_20p_normal, true);
  with_gui([](GUIController& gui) { gui.Hide_Banner(); });
  log_event(world(), "panel_ghost");
}

void ghostController::Panel_Ghost_NoPoints() {
  if (endoflevel_ghost) return;
  Open_Panel_Ghost();
  hm::set_active(button_20p_gray, true);
  hm::set_active(button_20p_normal, false);
  with_gui([](GUIController& gui) { gui.Hide_Banner(); });
  log_event(world(), "panel_ghostNoPoints");
}

void ghostController::Open_Panel_Ghost() {
  GUIController* gui = GUIController::Instance->get();
  if (gui) gui->Disable_Swipe_Touch_Events();
  const bool video = gui && gui->rewarded_video_available();
  hm::set_active(continueRVads_button, video);
  if (hm::Object* restart = restart_button.get()) set_local_x(*restart, video ? kRestartBesideVideo : kRestartAlone);
  hm::set_active(PanelGhost, true);
}

void ghostController::Exit_Ghost_Panel() {
  hm::set_active(PanelGhost, false);
  with_gui([](GUIController& gui) { gui.Show_Banner(); });
  if (GUIController* gui = GUIController::Instance->get()) gui->Enable_Swipe_Touch_Events();
}

// The choices act only while the panel is open: a second tap that lands after the panel closed
// (or a reward granted after a restart) must neither take another 20 points nor release a ghost.
void ghostController::SaveMe20() {
  if (!panel_open() || scoreCounter::score < ghost::kPrice) return;
  SavedFromGhost = true;
  scoreCounter::SubtractScore();
  Exit_Ghost_Panel();
  if (timer* clock = timer::Instance->get()) clock->UpdateScoreTxT();
  log_event(world(), "panel_ghostSaveMe");
}

void ghostController::ShowVideoAd() {
  if (!panel_open()) return;
  with_gui([](GUIController& gui) { gui.ShowRewardedAd_Continue_Button(); });
}

void ghostController::Ad_Finished() {
  if (!panel_open()) return;
  SavedFromGhost = true;
  Exit_Ghost_Panel();
}

void ghostController::RestartLevel() {
  if (!panel_open()) return;
  PlayerKilled = true;
  endoflevel_ghost = true;
  Exit_Ghost_Panel();
  start(SameLevelLoad());
  with_gui([](GUIController& gui) { gui.Show_Banner(); });
  log_event(world(), "panel_ghostRestart");
}

hm::Sequence ghostController::SameLevelLoad() {
  // The scene controller starts no other load meanwhile (the pause panel's menu button).
  if (GUIController* gui = GUIController::Instance->get()) gui->loadOnce = true;
  with_gui([](GUIController& gui) { gui.ShowInterstitial(); });
  hm::set_active(loading_Screen, true);
  async = world().load_scene_async(currentLevelID);
  co_await async;
}

}  // namespace game
