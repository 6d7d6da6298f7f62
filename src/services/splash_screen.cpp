#include "services/splash_screen.hpp"

#include "platform/core/object.hpp"
#include "platform/prefs/preferences.hpp"
#include "services/privacy_choices.hpp"

namespace game {

void splash_screen::on_create() { Instance = hm::Ref<splash_screen>(this); }

void splash_screen::on_first_frame() { Start_Splash_Screen(); }

void splash_screen::Start_Splash_Screen() {
  if (!prefs().has_key(kConsentKey)) return;
  if (!splashscreenShown) {
    splashscreenShown = true;
    showing_ = true;
    hm::set_active(fakeSplash, true);
    start(Hide_Splash_Later());
  } else if (!showing_) {
    // Started on an earlier menu load of this run (or asked again while this one shows it).
    hm::set_active(fakeSplash, false);
  }
}

hm::Sequence splash_screen::Hide_Splash_Later() {
  co_await hm::wait(kSplashSeconds);
  hm::set_active(fakeSplash, false);
  showing_ = false;
  normalSplashDone = true;
}

}  // namespace game
