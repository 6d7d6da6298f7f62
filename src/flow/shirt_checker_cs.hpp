#pragma once
// Puts the stored shirt on the default character's models when the menu starts, through the
// menu's touch handler, which owns the shirt parts and textures.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace game {

class menuTouchesCS;

class shirtCheckerCS : public hm::Component {
public:
  hm::Ref<menuTouchesCS> _menutouches;

  void on_first_frame() override;
};

}  // namespace game
