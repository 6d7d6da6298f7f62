#pragma once
// Sits on the end-of-level panel. When the panel opens (its first frame) the banner goes, unless
// the player bought the banner option, and in joystick mode the runner stops: the panel is up.
#include "platform/core/component.hpp"

namespace game {

class turnOffBannerEndLevel : public hm::Component {
public:
  void on_first_frame() override;
};

}  // namespace game
