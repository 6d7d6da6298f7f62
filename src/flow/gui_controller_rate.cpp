// The rate panel: the reminder the rate request opens, the low and the high rating, the store
// page and the close. Once the player has chosen a rating ("NeverShowRateRequest": 0 low, 1 high)
// the automatic request never comes back; the panel can still be opened by `Open_Rate`.
#include <string>
#include <utility>
#include <vector>

#include "flow/gui_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/url_opener.hpp"
#include "services/analytics_events.hpp"
#include "services/rate_requester.hpp"

namespace game {
namespace {

constexpr const char* kStorePageSetting = "urls.store_page";

// What the no-video popup's card says after a low rating: the popup is the same 2 s card, but
// "no video available" would read as a fault to a player who has just rated.
constexpr const char* kThanksTitle = "<COLOR=YELLOW>Thank you!</COLOR>";
constexpr const char* kThanksText = "Thanks for your feedback.\nWe keep working on the mazes.";

using SavedTexts = std::vector<std::pair<hm::Ref<hm::Text>, std::string>>;

// Puts the popup's own texts back once it has closed (or goes with the scene).
hm::Sequence restore_when_hidden(hm::Ref<hm::Object> popup, SavedTexts saved) {
  for (const hm::Object* p = popup.get(); p && p->active_self(); p = popup.get()) co_await hm::next_frame();
  for (auto& [text, original] : saved) {
    if (hm::Text* t = text.get()) t->text = original;
  }
}

bool is_open(const hm::Ref<hm::Object>& panel) {
  const hm::Object* o = panel.get();
  return o && o->active_self();
}

}  // namespace

void GUIController::Rate_Show_Reminder() {
  prefs().delete_key(RateRequester::kShowRequestKey);
  Open_Rate();
  log_event(world(), "rate_reminder");
}

// While the congratulations panel is up the rate panel stays closed: that panel opens it when it
// closes, as it does with a rate panel it had to hide.
void GUIController::Open_Rate() {
  if (is_open(Panel_Congrats)) {
    delayRatePanel = true;
    return;
  }
  hm::set_active(Panel_Start, false);
  hm::set_active(Panel_Rate, true);
  log_event(world(), "panel_rate");
}

void GUIController::Rate_openLowRate() {
  if (!prefs().has_key(RateRequester::kNeverShowKey)) {
    start(Show_No_Internet_Popup());
    if (hm::Object* popup = nointernet_panel.get(); popup && popup->active_self()) {
      SavedTexts saved;
      const auto say = [&](const char* name, const char* text) {
        hm::Object* o = popup->find_child(name);
        if (auto* label = o ? o->get<hm::Text>() : nullptr) {
          saved.emplace_back(hm::Ref<hm::Text>(label), label->text);
          label->text = text;
        }
      };
      say("NoVideoTitle", kThanksTitle);
      say("NoVideoText", kThanksText);
      if (!saved.empty()) start(restore_when_hidden(nointernet_panel, std::move(saved)));
    }
  }
  prefs().set_int(RateRequester::kNeverShowKey, 0);
  hm::set_active(Panel_Start, true);
  hm::set_active(Panel_Rate, false);
  log_event(world(), "rate_lowRateGiven");
}

void GUIController::Rate_openHighRate() {
  Open_Rate_URL();
  log_event(world(), "rate_highRateGiven");
}

// The store page opens through the system's URL handler, the address as one argument.
void GUIController::Open_Rate_URL() {
  if (prefs().has_key(RateRequester::kNeverShowKey)) log_event(world(), "rate_highRateGivenAfterLowRate");
  hm::url_opener(world()).open(hm::settings(world()).text(kStorePageSetting));
  log_event(world(), "rate_openurl");
  prefs().set_int(RateRequester::kNeverShowKey, 1);
  hm::set_active(Panel_Start, true);
  hm::set_active(Panel_Rate, false);
}

void GUIController::Exit_Rate() {
  hm::set_active(Panel_Start, true);
  hm::set_active(Panel_Rate, false);
  if (prefs().has_key(RateRequester::kShowRequestKey)) prefs().delete_key(RateRequester::kShowRequestKey);
  log_event(world(), "rate_notGivenThisTime");
}

void GUIController::Rate_preparePanel() {}

}  // namespace game
