/*
 * Keeps the input state of one frame: events write touches, keys and joystick positions, and
 * readers poll them until begin_frame starts the next frame. That call must come before the
 * frame's new events, because it empties the per-frame lists and ages the touches that apply_touch
 * then updates. A cover masks joysticks only on reading, so their stored positions survive it.
 */
#include "platform/input/input.hpp"
#include "platform/core/world.hpp"

#include <algorithm>

namespace hm {

Vec2 Input::joystick(std::string_view name) const {
  if (covered_) return {0, 0};
  auto it = joysticks_.find(std::string(name));
  return it == joysticks_.end() ? Vec2{0, 0} : it->second;
}

void Input::set_joystick(std::string_view name, Vec2 position) {
  auto it = joysticks_.find(std::string(name));
  if (it == joysticks_.end()) return;  // only registered joysticks report
  // Each axis is limited by itself: (2, 0.5) becomes (1, 0.5), and a full diagonal (1, 1) stays
  // longer than 1.
  it->second = glm::clamp(position, Vec2{-1, -1}, Vec2{1, 1});
}

// Registering a name again keeps its current position, since try_emplace leaves an existing entry
// alone.
void Input::register_joystick(std::string_view name) { joysticks_.try_emplace(std::string(name), Vec2{0, 0}); }

bool Input::has_joystick(std::string_view name) const { return joysticks_.contains(std::string(name)); }

bool Input::was_pressed(std::string_view button) const {
  return std::find(pressed.begin(), pressed.end(), button) != pressed.end();
}

void Input::key_down(Key key) {
  keys_down_.push_back(key);
  if (!key_held(key)) held_.push_back(key);
}

void Input::key_up(Key key) { std::erase(held_, key); }

void Input::tap_key(Key key) {
  key_down(key);
  release_next_.push_back(key);
}

void Input::release_keys() {
  held_.clear();
  release_next_.clear();
}

bool Input::key_held(Key key) const { return std::find(held_.begin(), held_.end(), key) != held_.end(); }

void Input::set_covered(bool covered) {
  covered_ = covered;
  if (covered) pressed.clear();
}

void Input::withhold_touches(const std::vector<int>& ids) {
  std::erase_if(touches, [&](const Touch& t) {
    if (std::find(ids.begin(), ids.end(), t.id) == ids.end()) return false;
    withheld_.push_back(t);
    return true;
  });
}

void Input::begin_frame() {
  // Withheld touches return before the sweep below, so one that was withheld in its end phase is
  // removed here.
  touches.insert(touches.begin(), withheld_.begin(), withheld_.end());
  withheld_.clear();
  pressed.clear();
  keys_down_.clear();
  wheel_ = 0;
  for (Key key : release_next_) key_up(key);
  release_next_.clear();
  // Ended touches are gone the frame after; the rest stand still until a backend moves them.
  std::erase_if(touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.delta = {0, 0};
  }
}

void Input::apply_touch(int id, TouchPhase phase, Vec2 position) {
  auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == id; });
  if (phase == TouchPhase::Began) {
    if (it == touches.end()) touches.push_back({id, TouchPhase::Began, position, {0, 0}});
    return;
  }
  if (it == touches.end()) return;
  if (phase == TouchPhase::Moved) {
    // Movement adds up over the events of one frame: x going from 10 to 14 to 20 gives 4 + 6 = 10.
    it->delta += position - it->position;
    it->position = position;
    // A finger that lands and moves in one frame stays Began, so readers still see its start.
    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
  } else {
    it->phase = phase;
  }
}

Input& input(World& world) { return world.system<Input>(); }

}  // namespace hm
