#pragma once
// How a desktop reaches the one input model a phone has: touches and the named joysticks.
// Everything here is plain state and arithmetic, without any device library, so the mapping is
// tested headless; the window backend only forwards its events.
//
//  - Touches: every finger of a touch screen is a touch.
//  - Mouse: the left button is one finger. The right button makes a pinch: two fingers either
//    side of the press point; the first rests there and the second moves twice the mouse's
//    travel, so dragging right spreads them and dragging left closes them, and a reader that
//    pans with the first finger only zooms.
//  - Keyboard and gamepad directions: held, they drive the joystick; each press also plays a
//    quick swipe in that direction from the middle of the screen (Began, two Moved, Ended over
//    four frames), long enough for any swipe threshold. Swipes queue up one after another.
//  - While a view pans and zooms (Input::pan_zoom, the map), PanZoomGestures instead: held
//    directions drag one finger, held +/− and the wheel pinch two (the first finger resting).
// Touch ids are the lowest free numbers from 0, as phones give them.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/rect_layout.hpp"

namespace hm {

enum class Direction { Up, Down, Left, Right };

// Held direction keys as a joystick position: each axis −1, 0 or 1, diagonals of length 1.
Vec2 joystick_from_keys(bool up, bool down, bool left, bool right);
// A gamepad stick (each axis −1 … 1, y pointing down as pads report it) with a round dead zone;
// outside it the length is rescaled so that the edge of the dead zone reads 0.
Vec2 joystick_from_stick(Vec2 stick, float dead_zone);
// The on-screen control drawn in `rect` (pixels): the knob position for a finger at `point`,
// clamped to the unit disc.
Vec2 joystick_from_touch(const Rect& rect, Vec2 point);
// What a joystick reports when several devices drive it: a finger on the control wins, then a
// gamepad stick that is off centre, then the keyboard.
Vec2 combine_joystick(std::optional<Vec2> touch, Vec2 stick, Vec2 keys);

// Follows the finger that took hold of an on-screen joystick: a touch that begins inside the
// control owns it until it ends.
class JoystickGrip {
public:
  // The knob position while a finger holds the control, else nullopt.
  std::optional<Vec2> update(const std::vector<Touch>& touches, const Rect& rect);
  void release() { finger_.reset(); }

private:
  std::optional<int> finger_;
};

// A pan-and-zoom view's gestures from the keys and the wheel, frame by frame: the held
// directions move one finger, opposite to the arrow, so the view moves the way of the arrow (the
// map is pushed along under the finger); held + spreads two fingers (zooms in), − closes them, a
// wheel notch up spreads them by `wheel_step`, down closes them, shared out over a few frames.
// The pinch lifts when + and − are up and the wheel has been quiet for `wheel_idle_frames`.
// Per frame, so a view that moves by the finger's travel times the frame's duration moves as far
// per second at any frame rate.
class PanZoomGestures {
public:
  struct Settings {
    float drag_step = 6;        // pixels per frame of the finger while a direction is held
    float pinch_step = 20;      // pixels per frame of the gap while + or − is held
    float wheel_step = 300;     // pixels of gap per wheel notch
    float wheel_rate = 75;      // at most this much of the wheel's gap change per frame
    int wheel_idle_frames = 6;  // frames without wheel after which its pinch lifts
  };
  // What the fingers do this frame: the first finger's movement, and with two fingers down the
  // change of the gap between them (nothing: one finger, or none when `drag` is zero too).
  struct Frame {
    Vec2 drag{0, 0};
    std::optional<float> spread;
  };

  PanZoomGestures() = default;
  explicit PanZoomGestures(Settings settings) : settings_(settings) {}

  // `direction`: the held directions as joystick_from_keys gives them; `pinch`: +1 while + is
  // held, −1 while − is, 0 otherwise; `wheel`: this frame's notches.
  Frame frame(Vec2 direction, int pinch, float wheel);
  void reset();
  const Settings& settings() const { return settings_; }

private:
  Settings settings_;
  float wheel_pending_ = 0;
  int wheel_idle_ = 0;
  bool wheel_active_ = false;
};

class TouchSynthesizer {
public:
  struct Settings {
    float swipe_length = 0.4f;  // fraction of the shorter screen side
    float pinch_gap = 160;      // pixels between the two fingers when a pinch starts
    // A gesture's fingers (gesture()) stay within this fraction of the shorter screen side from
    // the middle of the screen, and its pinch between `gesture_min_gap` and this fraction of the
    // shorter side apart; beyond, they lift and begin again where they started, as a hand lets go
    // and takes hold again.
    float gesture_reach = 0.3f;
    float gesture_min_gap = 40;
    float gesture_max_gap = 0.8f;
  };

  TouchSynthesizer() = default;
  explicit TouchSynthesizer(Settings settings) : settings_(settings) {}

  // Positions are pixels with the origin at the bottom left.
  void finger_down(std::int64_t finger, Vec2 p);
  void finger_move(std::int64_t finger, Vec2 p);
  void finger_up(std::int64_t finger, Vec2 p);
  void mouse_down(Vec2 p);
  void mouse_move(Vec2 p);
  void mouse_up(Vec2 p);
  void right_down(Vec2 p);
  void right_up(Vec2 p);
  void swipe(Direction direction);
  // This frame's gesture (PanZoomGestures): its fingers begin in the middle of the screen, the
  // first moves by `drag`, the second (while `spread` is given) keeps the gap beside it, changed
  // by `spread`. A frame without drag and spread lifts them. Call before write_frame.
  void gesture(Vec2 drag, std::optional<float> spread) { gesture_ = {drag, spread}; }
  // Whether a swipe or a gesture is under way.
  bool swiping() const;
  // Whether the touch of that id is one this synthesizer wrote the last frame.
  bool wrote(int id) const { return std::find(reported_.begin(), reported_.end(), id) != reported_.end(); }
  // Every touch ends as Canceled (the window lost focus).
  void cancel_all();

  // Writes this frame's touches into `input.touches`, replacing the ones it wrote the frame
  // before and keeping those of other sources; a new touch takes an id no other source holds.
  // Call once per frame.
  void write_frame(Input& input);

private:
  enum class Source { Finger, Mouse, RightDrag, Swipe, Gesture };
  struct Contact {
    int id = 0;
    Source source = Source::Finger;
    std::int64_t device = 0;  // finger id of the device, or 0/1 for the two fingers of a pair
    Vec2 position{0, 0};
    Vec2 reported{0, 0};  // where the last frame said it was
    bool began_reported = false;
    bool lifted = false;
    bool canceled = false;
  };
  struct Script {  // a swipe in progress
    int id = -1;
    std::vector<Vec2> path;
    std::size_t next = 0;
  };

  int free_id() const;
  Contact* find(Source source, std::int64_t device);
  Contact& add(Source source, std::int64_t device, Vec2 p);
  void lift(Source source, std::int64_t device, std::optional<Vec2> p = std::nullopt);
  void advance_scripts(Vec2 screen);
  void advance_gesture(Vec2 screen);

  Settings settings_;
  std::vector<Contact> contacts_;
  bool mouse_down_ = false;
  bool right_down_ = false;
  Vec2 mouse_{0, 0};
  Vec2 right_pivot_{0, 0};
  Vec2 right_press_{0, 0};
  // The gesture asked for this frame, and the gap of its pinch
  PanZoomGestures::Frame gesture_;
  float gesture_gap_ = 0;
  Vec2 gesture_origin_{0, 0};  // where the first finger took hold
  Vec2 carry_drag_{0, 0};
  float carry_spread_ = 0;
  // Swipes
  std::deque<Direction> swipes_;
  std::optional<Script> script_;
  std::vector<int> reported_;  // ids written the last frame
  std::vector<int> ended_;     // those of them that ended
};

}  // namespace hm
