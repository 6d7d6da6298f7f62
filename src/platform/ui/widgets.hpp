#pragma once
// The interface widgets. They hold state only; the window backend draws them and routes taps to
// buttons, the headless harness reads them. A panel is any object with a RectLayout whose
// active flag switches it and everything below it.
#include <functional>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/rect_layout.hpp"

namespace hm {

enum class TextAlign { Left, Center, Right };

// A text label. With `rich` on, the colour tags "<COLOR=YELLOW>…</COLOR>" change the colour of
// the text they enclose; "\n" breaks lines.
class Text : public Component {
public:
  std::string text;
  Color color = Color::white();
  float font_size = 32;  // reference pixels
  TextAlign align = TextAlign::Center;
  bool bold = false;
  bool rich = true;
};

// A flat image: a sprite (a procedural texture name, empty for a plain rectangle) times a tint.
// With a `corner_radius` it is cut to a rounded rectangle whose corners keep that radius at any
// size or shape (at most half the shorter side), and `feather` fades its edge out over as many
// reference pixels: the plates behind text and the cards of panels.
class Image : public Component {
public:
  std::string sprite;
  Color color = Color::white();
  float corner_radius = 0;  // reference pixels; 0: square corners
  float feather = 0;        // reference pixels
};

// Calls its bound operation when tapped or clicked while interactable.
class Button : public Component {
public:
  std::function<void()> on_click;
  // The name of the operation `on_click` calls ("Play_Button", "Hub_Pause_Resume"), so scripts
  // and logs can name a button by what it does.
  std::string operation;
  // Whether the keyboard and gamepad focus can land on it. The in-level controls that have keys
  // of their own (jump, turn, pause, map) leave it off, so the arrows steer the runner there.
  bool keyboard_focus = true;
  // Where the keyboard focus starts when this button is among the focusable ones (the panel's
  // main action); without one it starts top left.
  bool default_focus = false;
  bool interactable = true;
  void press() {
    if (interactable && live() && on_click) on_click();
  }
};

// The root of a screen-space interface: its children with a RectLayout are laid out against it.
class Canvas : public Component {
public:
  int sort_order = 0;  // higher draws on top
  CanvasScaler scaler;

  // Live canvases are listed with the World (platform/ui/ui_tree.hpp), so gathering the
  // interface each frame does not search every object of a large maze.
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  long serial() const { return serial_; }  // order of creation, for ties of sort_order

private:
  long serial_ = 0;
};

}  // namespace hm
