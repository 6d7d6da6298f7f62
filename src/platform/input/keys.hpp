#pragma once
// The desktop keys and gamepad buttons the game answers, by one name each. The window maps its
// device events onto these and a script's {"key": NAME} names them, so both press a key through
// the same path (Input::key_down / key_up, then the interface step of platform/ui/interface_input).
//
// What a key does there:
//   up/down/left/right, w/a/s/d, pad_up/… : with a focusable item on screen, move the keyboard
//       focus; otherwise held they drive the joystick and each press is also a swipe.
//   enter, keypad_enter, pad_a              : activate the focused item; without one pad_a is "jump".
//   space: "jump"; t, q, pad_y: "turn"; escape, back, pad_start, pad_back: "pause".
//   plus, minus, keypad_plus, keypad_minus: nothing, except while a view pans and zooms
//       (Input::pan_zoom: the map), where held they pinch and the directions drag.
//   1, 2, 3, 4, c: nothing in the game; a watched replay's controls read them (the speeds,
//       the camera).
#include <optional>
#include <span>
#include <string_view>

namespace hm {

enum class Key {
  Escape, Enter, KeypadEnter, Space, Up, Down, Left, Right, W, A, S, D, T, Q, Plus, Minus, KeypadPlus,
  KeypadMinus, Back,
  PadA, PadY, PadStart, PadBack, PadUp, PadDown, PadLeft, PadRight,
  Digit1, Digit2, Digit3, Digit4, C,
};

// "escape", "enter", "keypad_enter", "space", "up", …, "pad_right".
std::string_view key_name(Key key);
std::optional<Key> key_named(std::string_view name);
// Every key in declaration order, for messages that list the names.
std::span<const Key> all_keys();

}  // namespace hm
