#pragma once
// Presses the Button beside it when a keyboard or gamepad shortcut ("jump", "pause") comes in,
// so every way of playing goes through the same button and its bound operation.
#include <string>

#include "platform/core/component.hpp"

namespace hm {

class ButtonShortcut : public Component {
public:
  std::string shortcut;
  void on_frame() override;
};

}  // namespace hm
