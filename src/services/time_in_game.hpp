#pragma once
// The time spent in a scene, sampled every second: it arms the remove-banner-ads popup in a
// level and opens it when it is due; it also switches banners off for the rest of the run once
// the player earned that reward.
//
// The popup (in a level only) is armed on the first frame when the remote configuration enables
// it ("RCONF_REMBADS_POPUP_ENABLER"), banners are still on, the player has not dismissed it in
// this run and the scene has the popup. It is due once the scene has run for the remote delay
// ("RCONF_TIMER_REMBADS_POPUP", 60 s without it), at most once per level visit, and opens only
// when a rewarded video is available at that moment. While a panel covers the game it waits
// for the game to show again.
//
// When the scene is left it adds the visit's whole minutes to "Time_InGame" and
// "Time_InGame_Rate" (the rate request reads the first): `startupTime` / 60, halves to the even
// neighbour. Only what the last sample saw counts, in game time, so a pause (time scale 0) and a
// full-screen ad add nothing; the menu does not sample and adds 0.
#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace game {

class timeInGame : public hm::Component {
public:
  static inline hm::Static<hm::Ref<timeInGame>> Instance{};
  static inline hm::Static<bool> bannerAdsRemoved{false};  // the remove-banner-ads reward, for this run

  static constexpr int kDefaultPopupSeconds = 60;

  float startupTime = 0;  // seconds of game time since the scene was loaded, sampled every second
  int Int_popup_show = kDefaultPopupSeconds;
  std::int64_t popup_show_time = kDefaultPopupSeconds;
  bool start_checking = false;  // the popup is armed for this level visit
  int timeInGameInt = 0;        // whole minutes of this visit, counted when the scene is left
  std::int32_t sumTime = 0;       // the new "Time_InGame"
  std::int32_t sumTime_rate = 0;  // the new "Time_InGame_Rate"

  static constexpr const char* kTimeInGameKey = "Time_InGame";
  static constexpr const char* kTimeInGameRateKey = "Time_InGame_Rate";

  // Whole minutes of `seconds`: to the nearest, halves to the even neighbour (90 s is 2, 150 s
  // is 2, 30 s is 0).
  static int minutes_of(float seconds);

  // The remove-banner-ads reward: no banner for the rest of the run.
  void Hide_Banners();

  void on_create() override;
  void on_first_frame() override;
  void on_destroy() override;

private:
  hm::Sequence EverySecond();
  void CheckPopup();
  float since_scene_load() const;
  double scene_loaded_at_ = 0;
};

}  // namespace game
