/*
 * Turns keys, sticks, fingers, mouse and wheel into joystick positions and touches. The free
 * functions and JoystickGrip yield a joystick vector; PanZoomGestures yields a frame's finger
 * travel and gap change, in the form TouchSynthesizer::gesture takes. Device events only edit the
 * synthesizer's list of contacts. write_frame then advances the swipe and the gesture by one step,
 * gives each contact one phase, and drops those whose end it has reported, so it must follow the
 * frame's events and run once per frame.
 */
#include "platform/input/desktop_input.hpp"

#include <algorithm>

namespace hm {

Vec2 joystick_from_keys(bool up, bool down, bool left, bool right) {
  // Opposite keys cancel to 0. Up and right give (1, 1), of length 1.41, which is scaled to about
  // (0.71, 0.71).
  const Vec2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
  const float length = glm::length(v);
  return length > 1.0f ? v / length : v;
}

Vec2 joystick_from_stick(Vec2 stick, float dead_zone) {
  const Vec2 v{stick.x, -stick.y};
  const float length = glm::length(v);
  // The test for zero keeps the division below defined even with a negative dead zone.
  if (length <= dead_zone || length == 0.0f) return {0, 0};
  // With a dead zone of 0.2, a stick at 0.6 reads (0.6 - 0.2) / 0.8 = 0.5. The cap holds corners,
  // where the raw length can exceed 1, to the unit disc.
  const float scaled = std::min(1.0f, (length - dead_zone) / (1.0f - dead_zone));
  return v / length * scaled;
}

Vec2 joystick_from_touch(const Rect& rect, Vec2 point) {
  // The shorter side sets the radius: in a 200 by 100 rect it is 50, so a finger 25 pixels right
  // of the centre reads 0.5.
  const float radius = std::min(rect.width, rect.height) * 0.5f;
  if (radius <= 0) return {0, 0};
  Vec2 v = (point - rect.center()) / radius;
  const float length = glm::length(v);
  if (length > 1.0f) v /= length;
  return v;
}

Vec2 combine_joystick(std::optional<Vec2> touch, Vec2 stick, Vec2 keys) {
  if (touch) return *touch;
  if (stick != Vec2{0, 0}) return stick;
  return keys;
}

std::optional<Vec2> JoystickGrip::update(const std::vector<Touch>& touches, const Rect& rect) {
  if (finger_) {
    // A finger missing from the list counts as lifted. While held, it may leave the rect: only the
    // start of the touch is tested against it.
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == *finger_; });
    if (it == touches.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
      finger_.reset();
      return std::nullopt;
    }
    return joystick_from_touch(rect, it->position);
  }
  for (const Touch& t : touches) {
    if (t.phase == TouchPhase::Began && rect.contains(t.position)) {
      finger_ = t.id;
      return joystick_from_touch(rect, t.position);
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- pan and zoom

PanZoomGestures::Frame PanZoomGestures::frame(Vec2 direction, int pinch, float wheel) {
  Frame out;
  out.drag = -direction * settings_.drag_step;
  if (wheel != 0) {
    wheel_pending_ += wheel * settings_.wheel_step;
    wheel_active_ = true;
  }
  // One notch at the default settings leaves 300 pending, paid out as 75 over four frames.
  // Clamping on both sides serves either direction, and an opposite notch cancels what is still
  // pending.
  const float share = std::clamp(wheel_pending_, -settings_.wheel_rate, settings_.wheel_rate);
  wheel_pending_ -= share;
  if (share != 0) {
    wheel_idle_ = 0;
  } else if (wheel_active_ && ++wheel_idle_ >= settings_.wheel_idle_frames) {
    wheel_active_ = false;
    wheel_idle_ = 0;
  }
  const int held = std::clamp(pinch, -1, 1);
  // A spread of 0 is not the same as none: it keeps two fingers resting. By default five quiet
  // frames after the wheel's last share still give 0, and the sixth gives none, which lifts the
  // pinch unless + or − is held.
  if (held != 0 || wheel_active_) out.spread = static_cast<float>(held) * settings_.pinch_step + share;
  return out;
}

void PanZoomGestures::reset() { *this = PanZoomGestures(settings_); }

// ---------------------------------------------------------------- touches

int TouchSynthesizer::free_id() const {
  // Ends because the contacts are finite in number. Only this object's contacts are checked here;
  // write_frame settles clashes with other sources.
  for (int id = 0;; ++id) {
    if (std::none_of(contacts_.begin(), contacts_.end(), [&](const Contact& c) { return c.id == id; })) return id;
  }
}

TouchSynthesizer::Contact* TouchSynthesizer::find(Source source, std::int64_t device) {
  for (Contact& c : contacts_) {
    // Ended contacts are skipped so that a device can press again while its previous contact still
    // waits to be reported.
    if (c.source == source && c.device == device && !c.lifted && !c.canceled) return &c;
  }
  return nullptr;
}

TouchSynthesizer::Contact& TouchSynthesizer::add(Source source, std::int64_t device, Vec2 p) {
  Contact c;
  c.id = free_id();
  c.source = source;
  c.device = device;
  c.position = p;
  c.reported = p;
  // May reallocate, so pointers from an earlier find() must be looked up again, and the returned
  // reference lasts only until the next add().
  contacts_.push_back(c);
  return contacts_.back();
}

void TouchSynthesizer::lift(Source source, std::int64_t device, std::optional<Vec2> p) {
  if (Contact* c = find(source, device)) {
    if (p) c->position = *p;
    // Only marks the contact; it stays listed until write_frame has reported its end.
    c->lifted = true;
  }
}

void TouchSynthesizer::finger_down(std::int64_t finger, Vec2 p) {
  if (!find(Source::Finger, finger)) add(Source::Finger, finger, p);
}

void TouchSynthesizer::finger_move(std::int64_t finger, Vec2 p) {
  if (Contact* c = find(Source::Finger, finger)) c->position = p;
}

void TouchSynthesizer::finger_up(std::int64_t finger, Vec2 p) { lift(Source::Finger, finger, p); }

void TouchSynthesizer::mouse_down(Vec2 p) {
  mouse_ = p;
  // One button at a time: a press of the other is ignored while the first is held, so a left drag
  // and a pinch cannot mix.
  if (mouse_down_ || right_down_) return;
  mouse_down_ = true;
  add(Source::Mouse, 0, p);
}

void TouchSynthesizer::mouse_move(Vec2 p) {
  mouse_ = p;
  if (mouse_down_) {
    if (Contact* c = find(Source::Mouse, 0)) c->position = p;
  }
  if (right_down_) {
    // The first finger rests; the gap changes as it would with both fingers moving apart.
    if (Contact* second = find(Source::RightDrag, 1)) {
      // With the default gap of 160, dragging 50 pixels right puts this finger 80 + 100 = 180
      // right of the pivot and the gap at 260.
      second->position = right_pivot_ + Vec2{settings_.pinch_gap * 0.5f, 0} + (p - right_press_) * 2.0f;
    }
  }
}

void TouchSynthesizer::mouse_up(Vec2 p) {
  mouse_ = p;
  if (!mouse_down_) return;
  mouse_down_ = false;
  lift(Source::Mouse, 0, p);
}

void TouchSynthesizer::right_down(Vec2 p) {
  mouse_ = p;
  if (mouse_down_ || right_down_) return;
  right_down_ = true;
  right_pivot_ = right_press_ = p;
  const Vec2 half{settings_.pinch_gap * 0.5f, 0};
  add(Source::RightDrag, 0, p - half);
  add(Source::RightDrag, 1, p + half);
}

void TouchSynthesizer::right_up(Vec2 p) {
  if (!right_down_) return;
  // Must come before the flag is cleared, as mouse_move shifts the second finger only while
  // right_down_ is set.
  mouse_move(p);
  right_down_ = false;
  lift(Source::RightDrag, 0);
  lift(Source::RightDrag, 1);
}

void TouchSynthesizer::swipe(Direction direction) { swipes_.push_back(direction); }

bool TouchSynthesizer::swiping() const {
  return script_.has_value() || !swipes_.empty() ||
         std::any_of(contacts_.begin(), contacts_.end(), [](const Contact& c) { return c.source == Source::Gesture; });
}

void TouchSynthesizer::cancel_all() {
  // The contacts stay listed so that write_frame can report Canceled; one not yet shown reports
  // Began first and Canceled a frame later.
  for (Contact& c : contacts_) c.canceled = true;
  mouse_down_ = right_down_ = false;
  gesture_ = {};
  carry_drag_ = {0, 0};
  carry_spread_ = 0;
  swipes_.clear();
  script_.reset();
}

void TouchSynthesizer::advance_scripts(Vec2 screen) {
  // Swipe in progress: one step of its path per frame, then lift.
  if (script_) {
    auto it = std::find_if(contacts_.begin(), contacts_.end(), [&](const Contact& c) { return c.id == script_->id; });
    if (it == contacts_.end()) {
      script_.reset();
    } else if (script_->next < script_->path.size()) {
      it->position = script_->path[script_->next++];
    } else {
      it->lifted = true;
      script_.reset();
    }
  } else if (!swipes_.empty() &&
             std::none_of(contacts_.begin(), contacts_.end(), [](const Contact& c) { return c.source == Source::Swipe; })) {
    const Direction d = swipes_.front();
    swipes_.pop_front();
    const Vec2 dir = d == Direction::Up     ? Vec2{0, 1}
                     : d == Direction::Down ? Vec2{0, -1}
                     : d == Direction::Left ? Vec2{-1, 0}
                                            : Vec2{1, 0};
    const Vec2 origin = screen * 0.5f;
    const Vec2 reach = dir * (settings_.swipe_length * std::min(screen.x, screen.y));
    Script script;
    // On a 1920 by 1080 screen, an upward swipe of the default length runs through y = 540, 756
    // and 972.
    script.path = {origin, origin + reach * 0.5f, origin + reach};
    // Point 0 is where the contact begins, so the next frame moves on to point 1.
    script.next = 1;
    script.id = add(Source::Swipe, 0, origin).id;
    script_ = std::move(script);
  }
}

void TouchSynthesizer::advance_gesture(Vec2 screen) {
  const PanZoomGestures::Frame g = gesture_;
  // Consumed here, so a frame without a call to gesture() counts as empty and lifts the fingers.
  gesture_ = {};
  if (g.drag == Vec2{0, 0} && !g.spread) {
    lift(Source::Gesture, 0);
    lift(Source::Gesture, 1);
    carry_drag_ = {0, 0};
    carry_spread_ = 0;
    return;
  }
  // Movement that a frame could not show (the fingers were taking hold or letting go) is shown
  // the frame after, so the fingers travel as far in all as they were asked to.
  carry_drag_ += g.drag;
  if (g.spread) {
    carry_spread_ += *g.spread;
  } else {
    carry_spread_ = 0;
  }
  const float side = std::min(screen.x, screen.y);
  // The outer max keeps the range valid on a very small screen, as std::clamp below needs its
  // lower bound not to exceed the upper.
  const float max_gap = std::max(settings_.gesture_min_gap, settings_.gesture_max_gap * side);
  // A pinch that closes takes hold wide, one that spreads narrow: each grip has the whole range.
  auto start_gap = [&] {
    if (carry_spread_ < 0) return max_gap;
    if (carry_spread_ > 0) return settings_.gesture_min_gap;
    return std::clamp(settings_.pinch_gap, settings_.gesture_min_gap, max_gap);
  };
  Contact* first = find(Source::Gesture, 0);
  Contact* second = find(Source::Gesture, 1);
  if (!first) {
    // Taking hold in the middle of the screen: the fingers begin and stand still this frame.
    gesture_gap_ = start_gap();
    // A pair is centred as a whole, so its first finger starts half a gap to the left; a lone
    // finger starts at the exact middle.
    gesture_origin_ = g.spread ? screen * 0.5f - Vec2{gesture_gap_ * 0.5f, 0} : screen * 0.5f;
    add(Source::Gesture, 0, gesture_origin_);
    if (g.spread) add(Source::Gesture, 1, gesture_origin_ + Vec2{gesture_gap_, 0});
    // The carries are kept: with a drag of 6 per frame, the fingers stand still now and move 12 in
    // the next frame.
    return;
  }
  const Vec2 moved = first->position + carry_drag_;
  bool joined = false;  // the second finger begins this frame
  if (!g.spread) {
    lift(Source::Gesture, 1);
    second = nullptr;
  } else if (!second) {
    gesture_gap_ = start_gap();
    second = &add(Source::Gesture, 1, moved + Vec2{gesture_gap_, 0});
    first = find(Source::Gesture, 0);  // add() may have moved the contacts
    joined = true;
  }
  // A finger that joins this frame begins at the starting gap, and the requested change waits in
  // carry_spread_ for the next frame.
  const float gap = second && !joined ? gesture_gap_ + carry_spread_ : gesture_gap_;
  const auto on_screen = [&](Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y; };
  const bool too_far = glm::length(moved - gesture_origin_) > settings_.gesture_reach * side;
  const bool off_range = second && (gap < settings_.gesture_min_gap || gap > max_gap || !on_screen(moved + Vec2{gap, 0}));
  if (too_far || off_range || !on_screen(moved)) {
    // Letting go where they are; the next frame takes hold again in the middle.
    lift(Source::Gesture, 0);
    lift(Source::Gesture, 1);
    // The carries survive here too, so the movement that did not fit is applied after the new
    // grip. find() ignores lifted contacts, which is what makes the next frame start over.
    return;
  }
  first->position = moved;
  carry_drag_ = {0, 0};
  if (second && !joined) {
    gesture_gap_ = gap;
    second->position = moved + Vec2{gap, 0};
    carry_spread_ = 0;
  }
}

void TouchSynthesizer::write_frame(Input& input) {
  // Both steps come first, so that contacts they add, move or lift are reported in this same
  // frame.
  advance_scripts(input.screen_size);
  advance_gesture(input.screen_size);
  // Touches of other sources (a script, a tap of the keyboard focus) stay as they are; ours are
  // reported anew below. A touch that ended last frame may already be gone (Input::begin_frame)
  // and its id taken by another source this frame: only the ended touch itself goes.
  std::erase_if(input.touches, [&](const Touch& t) {
    if (std::find(reported_.begin(), reported_.end(), t.id) == reported_.end()) return false;
    const bool ended_here = std::find(ended_.begin(), ended_.end(), t.id) != ended_.end();
    return !ended_here || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  auto taken = [&](int id) {
    return std::any_of(input.touches.begin(), input.touches.end(), [&](const Touch& t) { return t.id == id; }) ||
           std::any_of(contacts_.begin(), contacts_.end(), [&](const Contact& c) { return c.id == id; });
  };
  // A new contact whose id another source holds takes the lowest id free everywhere.
  for (Contact& c : contacts_) {
    // An id already reported must not change, or readers would lose the touch; only contacts not
    // yet shown are renumbered.
    if (c.began_reported || std::none_of(input.touches.begin(), input.touches.end(), [&](const Touch& t) { return t.id == c.id; })) {
      continue;
    }
    int id = 0;
    while (taken(id)) ++id;
    // The running swipe finds its contact by id, so it has to follow the change; otherwise it
    // would stop without lifting the finger.
    if (script_ && script_->id == c.id) script_->id = id;
    c.id = id;
  }
  std::vector<Touch> out;
  out.reserve(contacts_.size());
  for (Contact& c : contacts_) {
    Touch t;
    t.id = c.id;
    if (!c.began_reported) {
      // A touch that began and lifted within one frame still shows Began first.
      t.phase = TouchPhase::Began;
      // Uses the starting point, not the current one. A finger down at x = 100 that reaches 130
      // before this call begins at 100 and shows a delta of 30 in the next frame.
      t.position = c.reported;
      c.began_reported = true;
    } else {
      t.position = c.position;
      t.delta = c.position - c.reported;
      // Cancel outranks lift when both are set.
      if (c.canceled) {
        t.phase = TouchPhase::Canceled;
      } else if (c.lifted) {
        t.phase = TouchPhase::Ended;
      } else {
        t.phase = t.delta == Vec2{0, 0} ? TouchPhase::Stationary : TouchPhase::Moved;
      }
      c.reported = c.position;
    }
    out.push_back(t);
  }
  // A contact goes only once its end is in `out`. One that lifted in the frame it began has shown
  // just Began, so it stays for another frame.
  std::erase_if(contacts_, [&](const Contact& c) {
    return std::any_of(out.begin(), out.end(), [&](const Touch& t) {
      return t.id == c.id && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
    });
  });
  reported_.clear();
  ended_.clear();
  // The next call uses these lists to tell its own old touches from those of other sources, and
  // wrote() reads the first.
  for (const Touch& t : out) {
    reported_.push_back(t.id);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) ended_.push_back(t.id);
  }
  input.touches.insert(input.touches.end(), out.begin(), out.end());
}

}  // namespace hm
