#pragma once
// The menu's automatic rate request. On its first frame: never once the player has chosen a
// rating ("NeverShowRateRequest"); otherwise, in the menu, after the start-up splash has run its
// full time in this run, with a request pending ("ShowRateRequest", set at a level's end) and
// more than `timeInGameCap` minutes played in levels ("Time_InGame"), the scene controller shows
// the rate panel as a reminder. The first menu of a run never asks: the splash is still up.
#include "platform/core/component.hpp"

namespace game {

class RateRequester : public hm::Component {
public:
  static constexpr const char* kNeverShowKey = "NeverShowRateRequest";
  static constexpr const char* kShowRequestKey = "ShowRateRequest";

  int timeInGameCap = 4;  // whole minutes in levels that must be exceeded

  void RequestRatePanel();

  void on_first_frame() override;
};

}  // namespace game
