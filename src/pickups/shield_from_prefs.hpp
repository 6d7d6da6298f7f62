#pragma once
// The permanent shield bought in the menu ("Shield_On"): on the level's first frame it shows the
// shield visual and switches the shield on for the whole level. Without the item it switches
// the shield off, which is the one place the shield flag is reset at a level start (a shield
// running when the previous level was left would otherwise carry over).
#include "control/music_switcher.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace game {

class shieldFromPrefs : public hm::Component {
public:
  hm::Ref<hm::Object> shieldPrefs;  // the shield visual around the player
  hm::Ref<musicSwitcher> musicSwitcherScript;

  void on_first_frame() override;
};

}  // namespace game
