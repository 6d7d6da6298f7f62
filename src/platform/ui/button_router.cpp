/*
 * Turns each frame's touches into button presses. A touch's first button is kept in held_ between
 * calls and compared with the topmost button where the touch ends. Each call also rebuilds took_,
 * which took() then reads.
 */
#include "platform/ui/button_router.hpp"

#include <algorithm>

namespace hm {

// Targets come bottom first, so walking backwards finds the topmost live button.
Button* ButtonRouter::top_at(const std::vector<ButtonTarget>& targets, Vec2 p) {
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    Button* b = it->button.get();
    if (b && b->live() && it->rect.contains(p)) return b;
  }
  return nullptr;
}

std::vector<Ref<Button>> ButtonRouter::update(const std::vector<Touch>& touches, const std::vector<ButtonTarget>& targets) {
  std::vector<Button*> to_press;
  took_.clear();
  for (const Touch& t : touches) {
    auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.touch == t.id; });
    switch (t.phase) {
      case TouchPhase::Began:
        // An id that begins again drops its old hold, so a touch holds at most one button.
        if (held != held_.end()) held_.erase(held);
        if (Button* b = top_at(targets, t.position)) held_.push_back({t.id, Ref<Button>(b)});
        break;
      case TouchPhase::Ended:
        if (held != held_.end()) {
          // Recorded even when the release misses the button, so the touch still counts as taken
          // in this update.
          took_.push_back(t.id);
          Button* b = held->button.get();
          if (b && top_at(targets, t.position) == b) to_press.push_back(b);
          held_.erase(held);
        }
        break;
      case TouchPhase::Canceled:
        if (held != held_.end()) held_.erase(held);
        break;
      default:
        break;
    }
  }
  // Touches that vanished without ending let go of their button.
  std::erase_if(held_, [&](const Held& h) {
    return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == h.touch; });
  });
  for (const Held& h : held_) took_.push_back(h.touch);
  // Press after the bookkeeping: a handler may switch panels and buttons.
  std::vector<Ref<Button>> refs(to_press.begin(), to_press.end());
  std::vector<Ref<Button>> pressed;
  for (auto& ref : refs) {
    // Checked again here because an earlier press() may have emptied this reference.
    if (Button* b = ref.get()) {
      b->press();
      pressed.push_back(ref);
    }
  }
  return pressed;
}

}  // namespace hm
