/*
 * Steps a World frame by frame on injected input and lets a test look at the result. Touches,
 * presses and keys are queued, and the next frame's apply_input hands them over and empties the
 * queues, so with step(3) they reach the first frame only. apply_input runs before each World
 * step, so the step sees that frame's input.
 */
#include "platform/headless/harness.hpp"

#include <cmath>

#include "platform/prefs/memory_store.hpp"
#include "platform/ui/interface_input.hpp"

namespace hm {

// Relies on the members' declaration order: the store exists before the World that uses it and is
// destroyed after it.
Harness::Harness()
    : own_prefs_(std::make_unique<Preferences>(std::make_unique<MemoryStore>())),
      prefs_(own_prefs_.get()),
      world_(std::make_unique<World>(*prefs_)) {}

Harness::Harness(Preferences& prefs) : prefs_(&prefs), world_(std::make_unique<World>(prefs)) {}

Harness::~Harness() = default;

void Harness::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    apply_input();
    world_->step_frame(frame_delta);
  }
}

void Harness::step_seconds(float seconds) {
  // The small tolerance absorbs float rounding: a quotient of 6.00001 gives 6 frames, not 7, while
  // 6.6 still gives 7.
  step(static_cast<int>(std::ceil(seconds / frame_delta - 1e-4f)));
}

// Tests before each step and once after the last, so max_frames of 3 means up to four tests, and 0
// tests without stepping.
bool Harness::step_until(const std::function<bool()>& condition, int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    if (condition()) return true;
    step();
  }
  return condition();
}

void Harness::load(int build_index, std::string name, SceneBuilder build) {
  world_->scenes().add(build_index, std::move(name), std::move(build));
  world_->load_scene_now(build_index);
}

// Goes straight into Input, not through a queue.
void Harness::set_joystick(std::string_view name, Vec2 position) {
  input().set_joystick(name, position);
}

void Harness::touch_begin(int id, Vec2 position) { touch_ops_.push_back({id, TouchPhase::Began, position}); }
void Harness::touch_move(int id, Vec2 position) { touch_ops_.push_back({id, TouchPhase::Moved, position}); }
void Harness::touch_end(int id) { touch_ops_.push_back({id, TouchPhase::Ended, {}}); }
void Harness::press(std::string_view button) { presses_.emplace_back(button); }
void Harness::key(Key key) { keys_.push_back(key); }

// Turns the queued finger events into this frame's touches, as a device would report them.
void Harness::apply_input() {
  Input& in = input();
  in.begin_frame();
  for (const TouchOp& op : touch_ops_) in.apply_touch(op.id, op.phase, op.position);
  touch_ops_.clear();
  in.pressed = std::move(presses_);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
  presses_.clear();
  for (Key key : keys_) in.tap_key(key);
  keys_.clear();
  // The queues are already empty here, so what the callback queues on the harness waits for the
  // next frame.
  if (automation) automation(*world_);
  interface_input_step(*world_);
}

Object* Harness::object(std::string_view name) const { return world_->find_any(name); }

// Gives nullopt both for a missing object and for one without a Text.
std::optional<std::string> Harness::text_of(std::string_view name) const {
  const Object* o = object(name);
  const Text* t = o ? o->get<Text>() : nullptr;
  return t ? std::optional<std::string>(t->text) : std::nullopt;
}

std::optional<Color> Harness::color_of(std::string_view name) const {
  const Object* o = object(name);
  const Text* t = o ? o->get<Text>() : nullptr;
  return t ? std::optional<Color>(t->color) : std::nullopt;
}

// Presses at once, outside the frame's input, unlike press(), which waits for the next step.
bool Harness::press_button(std::string_view name) {
  Object* o = world_->find(name);
  Button* b = o ? o->get<Button>() : nullptr;
  if (!b || !b->live() || !b->interactable) return false;
  b->press();
  return true;
}

}  // namespace hm
