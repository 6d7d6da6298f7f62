#pragma once
// The interface's share of a frame's input, the same for the window and headless runs: every
// front end calls interface_input_step once per frame after all of the frame's input is
// written (devices, then a script or bot) and before the World steps.
//
// In that order it
//  1. ends the taps it began the frame before (a tap is a touch that began, then ended a frame
//     later);
//  2. gathers the focusable items (platform/ui/focus_navigator.hpp) and answers the keys that
//     went down this frame (platform/input/keys.hpp): while any item is focusable, directions
//     move the focus and Enter / keypad Enter / gamepad A activate it (a button is pressed, a
//     3D target gets a tap at its screen point); with none, directions are swipes, space and
//     gamepad A "jump". T, Q and gamepad Y are "turn"; Escape, back and gamepad Start / Back
//     always "pause";
//  3. begins the taps asked for (by the focus or by tap());
//  4. writes the swipes of direction keys as touches, or, while a view pans and zooms
//     (Input::pan_zoom), the drag of the held directions and the pinch of held +/− and the
//     wheel (PanZoomGestures);
//  5. routes touches to buttons: a touch that begins on a button and ends over it presses it.
// The focus outline shows from the first key or gamepad button on and hides again when a touch
// that a finger or the mouse made begins.
//
// While a full-screen ad covers the game (AdNetwork::full_screen()), the step gives the game no
// input at all: only the buttons drawn over the card's backdrop (its close button, the card)
// take taps and clicks, the focus has only those of them that allow it, Enter presses the
// focused one, and pause, back, jump, turn, swipes, the map's keys and the joysticks reach
// nobody (Input::covered()). A touch that began under the card is kept from the game until it
// ends.
#include <optional>
#include <vector>

#include "platform/core/subsystem.hpp"
#include "platform/input/desktop_input.hpp"
#include "platform/ui/button_router.hpp"
#include "platform/ui/focus_navigator.hpp"

namespace hm {

struct UiItem;

class InterfaceInput : public Subsystem {
public:
  void step(World& world);

  // A real tap at a screen point: the touch begins in this frame's step (or the next one when
  // the step has run) and ends in the step after.
  void tap(Vec2 point) { queued_.push_back({point, false}); }

  // Whether the keys steer the focus rather than the runner, as of the last step.
  bool focus_active() const { return focus_.has_items(); }
  // The joystick position the held direction keys give (keyboard and d-pad apart), nothing
  // while they move the focus or pan a view (Input::pan_zoom).
  struct KeySteering {
    Vec2 keyboard{0, 0};
    Vec2 dpad{0, 0};
  };
  KeySteering key_steering(const Input& in) const;
  const FocusNavigator& focus() const { return focus_; }
  // The buttons the last step pressed (by touch, click or the focus), in order: a run replay
  // records them, since a press runs its handler here, before the World steps.
  const std::vector<Ref<Button>>& presses() const { return presses_; }
  bool highlight_shown() const { return highlight_; }
  // Where to draw the focus outline now (pixels), while it shows; the rectangle of the focused
  // button in `items`, or the screen rectangle of the focused 3D target.
  struct Highlight {
    Rect rect;
    bool target = false;
  };
  std::optional<Highlight> highlight(World& world, const std::vector<UiItem>& items) const;

private:
  struct Tap {
    Vec2 point;
    bool own;  // made by the focus, not by a finger-like source
    int id = -1;
  };
  void answer_key(World& world, Input& in, Key key, bool covered);
  void activate(World& world);

  ButtonRouter router_;
  FocusNavigator focus_;
  TouchSynthesizer key_swipes_;
  PanZoomGestures gestures_;
  std::vector<Tap> queued_;
  std::vector<Tap> active_;
  std::vector<int> own_ids_;
  std::vector<int> covered_touches_;  // began under a full-screen card: the game never sees them
  std::vector<Ref<Button>> presses_;
  bool highlight_ = false;
};

InterfaceInput& interface_input(World& world);
inline void interface_input_step(World& world) { interface_input(world).step(world); }

}  // namespace hm
