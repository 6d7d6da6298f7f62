#pragma once
// The credits roll: the lines below its object (each a widget with a Text) rise through the
// object's rectangle at `speed` reference pixels a second, fading in at the bottom edge and out
// at the top, and start again from the bottom once the last line has gone. Each opening of the
// credits starts from the beginning. Scaled time, so it stands still under a paused clock.
#include "platform/core/component.hpp"

namespace content::menu {

class CreditsRoll : public hm::Component {
public:
  float speed = 38;        // reference pixels a second
  float line_gap = 10;     // between two lines, reference pixels
  float fade = 48;         // the height over which a line fades at either edge

  // How far the roll has risen since it started (reference pixels).
  float risen() const { return risen_; }

  void on_enable() override;
  void on_frame() override;

private:
  void place();
  float risen_ = 0;
};

}  // namespace content::menu
