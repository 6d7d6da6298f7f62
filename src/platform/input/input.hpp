#pragma once
// The input model every control reads: touches, named on-screen joysticks and a few buttons.
//
// Touches are in screen pixels with the origin at the bottom left. Each frame a touch has one
// phase; `delta` is its movement since the previous frame. Backends (window, harness, script)
// write the state before the frame is stepped; game code only reads it.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/subsystem.hpp"
#include "platform/input/keys.hpp"

namespace hm {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0, 0};
  Vec2 delta{0, 0};
  // The touch began on an interface button (set by the interface step from its Began frame to
  // its Ended frame), so gesture readers leave it to the button.
  bool on_button = false;
};

class Input : public Subsystem {
public:
  // Touches of the current frame.
  std::vector<Touch> touches;
  Vec2 screen_size{1280, 720};

  // Position of the on-screen joystick registered under `name`, each axis in −1 … 1, y up;
  // (0, 0) when released or when no joystick has that name.
  Vec2 joystick(std::string_view name) const;
  void set_joystick(std::string_view name, Vec2 position);
  void register_joystick(std::string_view name);
  bool has_joystick(std::string_view name) const;
  // Every registered joystick with its position as the devices set it (a cover does not zero
  // it here): what a run replay records and writes back.
  const std::unordered_map<std::string, Vec2>& joysticks() const { return joysticks_; }

  // Buttons pressed this frame by keyboard or gamepad shortcuts ("jump", "turn", "pause"), cleared when
  // the next frame's input is written.
  std::vector<std::string> pressed;
  bool was_pressed(std::string_view button) const;

  // Desktop keys and gamepad buttons as the devices (or a script) report them. Game code reads
  // `pressed`, the joystick and the touches; the interface step (platform/ui/interface_input)
  // turns these into focus moves, presses, swipes and joystick positions.
  void key_down(Key key);
  void key_up(Key key);
  // Down now and up at the next frame, as a script presses a key.
  void tap_key(Key key);
  void release_keys();  // the window lost the focus: nothing stays held
  bool key_held(Key key) const;
  bool any_key_held() const { return !held_.empty(); }
  // Keys that went down this frame, in order.
  const std::vector<Key>& keys_down() const { return keys_down_; }
  // A held key goes up at the start of the next frame's input (a script's held keys).
  void key_up_next_frame(Key key) { release_next_.push_back(key); }

  // The mouse wheel's notches this frame, summed (up positive; a smooth wheel or a touchpad
  // gives fractions). Like the keys, the interface step decides what they do.
  void scroll(float notches) { wheel_ += notches; }
  float wheel() const { return wheel_; }

  // Set by a game view that pans and zooms under the fingers (the map) while it shows. The
  // interface step then turns the direction keys into a one-finger drag and +/− and the wheel
  // into a two-finger pinch (platform/input/desktop_input.hpp, PanZoomGestures); the direction
  // keys neither steer, swipe nor move the keyboard focus meanwhile.
  bool pan_zoom = false;

  // Whether a full-screen overlay (an ad card) covers the game: set by the interface step,
  // which then hands the overlay's own buttons what they need and leaves the game nothing. The
  // game sees no touches (withheld until they end, even if the cover goes first), no presses,
  // and every joystick at rest; the joysticks' positions come back when the cover goes.
  bool covered() const { return covered_; }
  void set_covered(bool covered);
  // Keeps these touches from the game for this frame: they go back into `touches` at the next
  // begin_frame, so the devices and scripts can move and end them as usual.
  void withhold_touches(const std::vector<int>& ids);

  // Called by backends at the start of each frame's input.
  void begin_frame();
  // Applies one finger event of this frame: Began adds the finger, Moved moves it (adding to
  // this frame's delta), Ended and Canceled end it. Events for unknown fingers are ignored.
  void apply_touch(int id, TouchPhase phase, Vec2 position);

private:
  std::unordered_map<std::string, Vec2> joysticks_;
  std::vector<Touch> withheld_;
  bool covered_ = false;
  std::vector<Key> keys_down_;
  std::vector<Key> held_;
  std::vector<Key> release_next_;
  float wheel_ = 0;
};

Input& input(World& world);

}  // namespace hm
