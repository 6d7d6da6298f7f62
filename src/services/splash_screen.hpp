#pragma once
// The start-up splash: once consent is recorded it shows the splash picture for 4.5 s of game
// time, once per run of the app, on the first menu load that has consent; later menu loads hide
// the picture at once. `normalSplashDone` says the splash has run its full time in this run
// (the one-time offer and the rate request wait for it).
#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace game {

class splash_screen : public hm::Component {
public:
  static inline hm::Static<hm::Ref<splash_screen>> Instance{};
  static inline hm::Static<bool> splashscreenShown{false};  // started in this run
  static inline hm::Static<bool> normalSplashDone{false};   // ran its full time in this run

  static constexpr float kSplashSeconds = 4.5f;

  hm::Ref<hm::Object> fakeSplash;

  void on_create() override;
  void on_first_frame() override;
  void Start_Splash_Screen();

private:
  hm::Sequence Hide_Splash_Later();
  bool showing_ = false;  // this component is showing the splash now
};

}  // namespace game
