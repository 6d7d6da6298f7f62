#include "platform/ui/interface_input.hpp"

#include <algorithm>
#include <initializer_list>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/screen_cover.hpp"
#include "platform/ui/screen_targets.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

std::optional<Direction> direction_of(Key key) {
  switch (key) {
    case Key::Up: case Key::W: case Key::PadUp: return Direction::Up;
    case Key::Down: case Key::S: case Key::PadDown: return Direction::Down;
    case Key::Left: case Key::A: case Key::PadLeft: return Direction::Left;
    case Key::Right: case Key::D: case Key::PadRight: return Direction::Right;
    default: return std::nullopt;
  }
}

bool activates(Key key) { return key == Key::Enter || key == Key::KeypadEnter || key == Key::PadA; }
bool zooms(Key key) { return key == Key::Plus || key == Key::Minus || key == Key::KeypadPlus || key == Key::KeypadMinus; }

int free_touch_id(const Input& in) {
  for (int id = 0;; ++id) {
    if (std::none_of(in.touches.begin(), in.touches.end(), [&](const Touch& t) { return t.id == id; })) return id;
  }
}

// The index in `items` of the last button that covers the whole screen: the backdrop of a
// full-screen card, over which only the card's own buttons are drawn. Nothing without one.
std::optional<std::size_t> cover_of(const std::vector<UiItem>& items, Vec2 screen) {
  for (std::size_t i = items.size(); i-- > 0;) {
    const Rect& r = items[i].pixels;
    if (items[i].button && r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= screen.x - 0.5f && r.y + r.height >= screen.y - 0.5f) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

void InterfaceInput::step(World& world) {
  Input& in = input(world);
  presses_.clear();
  for (const Tap& tap : active_) in.apply_touch(tap.id, TouchPhase::Ended, tap.point);
  active_.clear();
  // A full-screen ad or service card takes the whole input: only the buttons drawn over its
  // backdrop answer.
  const bool covered = game_covered(world);

  // Gathering the interface costs a walk of every object: only when something may use it.
  const bool busy = !in.keys_down().empty() || in.any_key_held() || !in.touches.empty() || !queued_.empty() ||
                    key_swipes_.swiping() || highlight_ || in.wheel() != 0;
  std::vector<UiItem> items;
  if (busy) {
    items = collect_ui(world, in.screen_size);
    if (covered) {
      // What lies under the card is out of reach: its buttons, and the game's 3D targets.
      const auto cover = cover_of(items, in.screen_size);
      items.erase(items.begin(), cover ? items.begin() + static_cast<std::ptrdiff_t>(*cover) : items.end());
    }
    focus_.update(focus_candidates(world, items, !covered), in.screen_size);
  }
  for (Key key : in.keys_down()) answer_key(world, in, key, covered);

  own_ids_.clear();
  for (Tap& tap : queued_) {
    tap.id = free_touch_id(in);
    in.apply_touch(tap.id, TouchPhase::Began, tap.point);
    if (tap.own) own_ids_.push_back(tap.id);
    active_.push_back(tap);
  }
  queued_.clear();
  if (in.pan_zoom && !covered) {
    // Held directions drag, held +/− and the wheel pinch; without any, the fingers lift.
    auto held = [&](std::initializer_list<Key> keys) {
      return std::any_of(keys.begin(), keys.end(), [&](Key k) { return in.key_held(k); });
    };
    const Vec2 direction = joystick_from_keys(held({Key::Up, Key::W, Key::PadUp}), held({Key::Down, Key::S, Key::PadDown}),
                                              held({Key::Left, Key::A, Key::PadLeft}), held({Key::Right, Key::D, Key::PadRight}));
    const int pinch = (held({Key::Plus, Key::KeypadPlus}) ? 1 : 0) - (held({Key::Minus, Key::KeypadMinus}) ? 1 : 0);
    const PanZoomGestures::Frame gesture = gestures_.frame(direction, pinch, in.wheel());
    key_swipes_.gesture(gesture.drag, gesture.spread);
  } else {
    gestures_.reset();
  }
  key_swipes_.write_frame(in);

  for (const Touch& t : in.touches) {
    const bool own = std::find(own_ids_.begin(), own_ids_.end(), t.id) != own_ids_.end() || key_swipes_.wrote(t.id);
    if (t.phase == TouchPhase::Began && !own) highlight_ = false;
  }
  if (busy) {
    std::vector<ButtonTarget> targets;
    for (const UiItem& item : items) {
      if (item.button) targets.push_back({Ref<Button>(item.button), item.pixels});
    }
    const auto routed = router_.update(in.touches, targets);
    presses_.insert(presses_.end(), routed.begin(), routed.end());
  } else {
    router_.update({}, {});  // no touches: every button held lets go
  }
  for (Touch& t : in.touches) t.on_button = router_.took(t.id);

  // Under the card the game sees nothing, and a touch that began there stays the card's until
  // it ends, even when the card goes first.
  if (covered) {
    for (const Touch& t : in.touches) {
      if (std::find(covered_touches_.begin(), covered_touches_.end(), t.id) == covered_touches_.end()) covered_touches_.push_back(t.id);
    }
  }
  std::erase_if(covered_touches_, [&](int id) {
    return std::none_of(in.touches.begin(), in.touches.end(), [&](const Touch& t) { return t.id == id; });
  });
  in.withhold_touches(covered_touches_);
  in.set_covered(covered);
}

void InterfaceInput::answer_key(World& world, Input& in, Key key, bool covered) {
  if (covered) {
    // Only the card's buttons hear the keyboard: the directions move among them, Enter (and
    // gamepad A) presses the focused one. Pause, back, jump and turn reach nobody.
    const bool revealing = !highlight_;
    highlight_ = true;
    const auto direction = direction_of(key);
    if (direction && !revealing) focus_.move(*direction);
    if (activates(key)) activate(world);
    return;
  }
  // Held, +/− pinch a view that pans and zooms and the directions drag it (in step()); they
  // neither swipe, steer nor move the focus meanwhile. +/− do nothing elsewhere.
  if (zooms(key) || (in.pan_zoom && direction_of(key))) return;
  // The first direction key after the mouse or a finger was used only shows where the focus is.
  const bool revealing = !highlight_;
  highlight_ = true;
  if (key == Key::Escape || key == Key::Back || key == Key::PadStart || key == Key::PadBack) {
    in.pressed.emplace_back("pause");
    return;
  }
  if (key == Key::T || key == Key::Q || key == Key::PadY) {
    in.pressed.emplace_back("turn");
    return;
  }
  if (key == Key::Space) {
    in.pressed.emplace_back("jump");
    return;
  }
  const auto direction = direction_of(key);
  if (focus_.has_items()) {
    if (direction && !revealing) focus_.move(*direction);
    if (activates(key)) activate(world);
    return;
  }
  if (direction) key_swipes_.swipe(*direction);
  if (key == Key::PadA) in.pressed.emplace_back("jump");
}

void InterfaceInput::activate(World& world) {
  const FocusCandidate* item = focus_.current();
  if (!item) return;
  if (Button* b = item->button.get()) {
    b->press();
    presses_.push_back(item->button);
    return;
  }
  Object* object = item->object.get();
  std::string why;
  if (!object) return;
  if (auto point = screen_point_of(world, *object, why)) queued_.push_back({*point, true});
}

std::optional<InterfaceInput::Highlight> InterfaceInput::highlight(World& world, const std::vector<UiItem>& items) const {
  const FocusCandidate* item = highlight_ ? focus_.current() : nullptr;
  Object* object = item ? item->object.get() : nullptr;
  if (!object || !object->active_in_hierarchy()) return std::nullopt;
  if (item->button) {
    for (const UiItem& ui : items) {
      if (ui.object == object) return Highlight{ui.pixels, false};
    }
    return std::nullopt;
  }
  if (auto rect = screen_rect_of(world, *object)) return Highlight{*rect, true};
  return std::nullopt;
}

InterfaceInput::KeySteering InterfaceInput::key_steering(const Input& in) const {
  if (focus_active() || in.pan_zoom || in.covered()) return {};
  auto held = [&](Key a, Key b) { return in.key_held(a) || in.key_held(b); };
  return {joystick_from_keys(held(Key::Up, Key::W), held(Key::Down, Key::S), held(Key::Left, Key::A), held(Key::Right, Key::D)),
          joystick_from_keys(in.key_held(Key::PadUp), in.key_held(Key::PadDown), in.key_held(Key::PadLeft), in.key_held(Key::PadRight))};
}

InterfaceInput& interface_input(World& world) { return world.system<InterfaceInput>(); }

}  // namespace hm
