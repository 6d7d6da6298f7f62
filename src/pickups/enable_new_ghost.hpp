#pragma once
// A ghost's release trigger: the first time the runner (the collider tagged "Player") enters it,
// it plays the scary sound, shows the ghost and its pursuit target and goes itself 2 s later.
// With "RC_CONF_GHOSTSOFF" in the store (the remote switch) it does nothing and the ghost stays
// hidden.
#include "control/music_switcher.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace game {

class enableNewGhost : public hm::Component {
public:
  hm::Ref<hm::Object> ghostObject;  // inactive until released
  hm::Ref<hm::Object> ghostTarget;  // inactive until released
  hm::Ref<musicSwitcher> musicSwitcherScript;

  static constexpr float kTriggerLife = 2.0f;  // seconds from the release to the trigger's end
  static constexpr const char* kGhostsOffKey = "RC_CONF_GHOSTSOFF";

  // Whether this trigger has released its ghost.
  bool released() const { return doOnce; }

  void on_trigger_enter(hm::Collider& other) override;

private:
  bool doOnce = false;
};

}  // namespace game
