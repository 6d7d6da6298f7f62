#pragma once
// Taps and clicks on buttons: a touch that begins on a button and ends still over it presses
// it (a drag off the button is a change of mind). Where buttons overlap, the one drawn last
// (on top) takes the touch.
#include <algorithm>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {

struct ButtonTarget {
  Ref<Button> button;
  Rect rect;  // pixels, origin bottom left
};

class ButtonRouter {
public:
  // `targets` in drawing order (bottom first). Presses the buttons whose tap finished and
  // returns them, in the order pressed.
  std::vector<Ref<Button>> update(const std::vector<Touch>& touches, const std::vector<ButtonTarget>& targets);
  // Whether the touch began on a button (held now, or let go over it in the last update).
  bool took(int touch) const { return std::find(took_.begin(), took_.end(), touch) != took_.end(); }

private:
  struct Held {
    int touch = 0;
    Ref<Button> button;
  };
  static Button* top_at(const std::vector<ButtonTarget>& targets, Vec2 p);
  std::vector<Held> held_;
  std::vector<int> took_;
};

}  // namespace hm
