#pragma once
// Plays the gem sound when the player touches its trigger. GemCounter makes no sound of its
// own, so an ordinary gem that is to be heard carries one of these as well.
#include "control/music_switcher.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace game {

class GemSound : public hm::Component {
public:
  hm::Ref<musicSwitcher> musicSwitcherScript;

  void on_trigger_enter(hm::Collider& other) override;
};

}  // namespace game
