/*
 * Checks once, on the component's first frame, whether to show the rate reminder. Each failed
 * condition returns early and changes nothing.
 */
#include "services/rate_requester.hpp"

#include "flow/gui_controller.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "services/splash_screen.hpp"
#include "services/time_in_game.hpp"

namespace game {
namespace {

constexpr int kMenuIndex = 0;

}  // namespace

void RateRequester::on_first_frame() { RequestRatePanel(); }

void RateRequester::RequestRatePanel() {
  if (prefs().has_key(kNeverShowKey)) return;
  if (world().active_scene_index() != kMenuIndex) return;
  if (!splash_screen::normalSplashDone || !prefs().has_key(kShowRequestKey)) return;
  // A missing total reads as 0, and the cap itself is not enough: with 4, four minutes return here
  // and five go on.
  if (prefs().get_int(timeInGame::kTimeInGameKey, 0) <= timeInGameCap) return;
  if (GUIController* gui = GUIController::Instance->get()) gui->Rate_Show_Reminder();
}

}  // namespace game
