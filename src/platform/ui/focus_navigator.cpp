/*
 * Keeps one on-screen item focused and moves that focus by position. focus_candidates() builds the
 * list, update() swaps it in and settles index_, and move() steps on from there through
 * nearest_in_direction(). Since index_ counts into the current items_, update() replaces both
 * together. last_rect_ outlives the item it came from, so a successor can be picked near it.
 */
#include "platform/ui/focus_navigator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/button_shortcut.hpp"
#include "platform/ui/keyboard_target.hpp"
#include "platform/ui/screen_targets.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

// Screen y grows upward, so Up is positive y.
Vec2 unit_of(Direction d) {
  switch (d) {
    case Direction::Up: return {0, 1};
    case Direction::Down: return {0, -1};
    case Direction::Left: return {-1, 0};
    case Direction::Right: return {1, 0};
  }
  return {0, 0};
}

// Whether the two rectangles overlap across the direction (same row or same column).
bool in_line(const Rect& a, const Rect& b, Direction d) {
  if (d == Direction::Left || d == Direction::Right) return a.y < b.y + b.height && b.y < a.y + a.height;
  return a.x < b.x + b.width && b.x < a.x + a.width;
}

// The comparisons are strict: an empty rectangle, or one that only touches the screen's edge, is
// left out.
bool overlaps_screen(const Rect& r, Vec2 screen) {
  return r.width > 0 && r.height > 0 && r.x < screen.x && r.y < screen.y && r.x + r.width > 0 && r.y + r.height > 0;
}

}  // namespace

// `from` must be a valid index into `rects`, as it is read unchecked.
std::optional<std::size_t> nearest_in_direction(std::span<const Rect> rects, std::size_t from, Direction direction) {
  const Vec2 dir = unit_of(direction);
  const Vec2 perpendicular{dir.y, -dir.x};
  const Vec2 origin = rects[from].center();
  std::optional<std::size_t> best;
  std::tuple<int, float, float> best_key{2, 0.0f, 0.0f};
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (i == from) continue;
    const Vec2 offset = rects[i].center() - origin;
    const float along = glm::dot(offset, dir);
    if (along < 0.5f) continue;  // not beyond the focused item's centre
    const float across = std::fabs(glm::dot(offset, perpendicular));
    const bool line = in_line(rects[from], rects[i], direction);
    // The first element ranks any lined-up item ahead of the rest. Moving right, a lined-up item
    // 300 away gets {0, 300, 0} and beats one off the row at offset (50, 60), whose key is {1, 50
    // + 2 * 60 = 170, 60}.
    const std::tuple<int, float, float> key = line ? std::tuple{0, glm::length(offset), across}
                                                   : std::tuple{1, along + 2 * across, across};
    // Strictly less, so on equal keys the earlier item stays.
    if (!best || key < best_key) {
      best = i;
      best_key = key;
    }
  }
  return best;
}

// The first preferred item wins outright. An empty list would give 0, which is no valid index, so
// update() returns before calling this when there are no items.
std::size_t first_focus(std::span<const FocusCandidate> candidates, Vec2 screen) {
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].preferred) return i;
  }
  std::size_t best = 0;
  float best_distance = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Rect& r = candidates[i].rect;
    // The top edge is y + height. On a screen 720 high, {10, 650, 100, 40} has its corner at (10,
    // 690), about 31.6 from (0, 720).
    const float d = glm::length(Vec2{r.x, r.y + r.height} - Vec2{0, screen.y});
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

void FocusNavigator::update(std::vector<FocusCandidate> candidates, Vec2 screen) {
  // Must be read before items_ is replaced, because index_ refers to the old list.
  Object* focused = index_ ? items_[*index_].object.get() : nullptr;
  // These pointers are only compared, never followed.
  std::vector<const Object*> before;
  before.reserve(items_.size());
  for (const FocusCandidate& item : items_) before.push_back(item.object.get());
  items_ = std::move(candidates);
  index_.reset();
  if (items_.empty()) {
    last_rect_ = {};  // the next focusable items start afresh
    return;
  }
  if (focused) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].object.get() == focused) index_ = i;
    }
  }
  if (!index_) {
    // The focused item went with its panel, and another panel opened with a default: there.
    for (std::size_t i = 0; i < items_.size(); ++i) {
      // A default item that was already listed does not pull the focus over. After an empty list
      // `before` is empty too, so the first preferred item takes it.
      if (items_[i].preferred && std::find(before.begin(), before.end(), items_[i].object.get()) == before.end()) {
        index_ = i;
        break;
      }
    }
  }
  // A zero width means there is no earlier position to search from.
  if (!index_ && last_rect_.width > 0) {
    // The focused item went: the nearest one to where it was takes over.
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const float d = glm::length(items_[i].rect.center() - last_rect_.center());
      if (d < best) {
        best = d;
        index_ = i;
      }
    }
  }
  if (!index_) index_ = first_focus(items_, screen);
  // Refreshed on every update, so it follows an item that moves.
  last_rect_ = items_[*index_].rect;
}

// Works on the rectangles of the last update(); when it returns false the focus has not changed.
bool FocusNavigator::move(Direction direction) {
  if (!index_) return false;
  std::vector<Rect> rects;
  rects.reserve(items_.size());
  for (const auto& item : items_) rects.push_back(item.rect);
  const auto next = nearest_in_direction(rects, *index_, direction);
  if (!next) return false;
  index_ = *next;
  last_rect_ = items_[*next].rect;
  return true;
}

// Points into items_, so the next update() invalidates it.
const FocusCandidate* FocusNavigator::current() const { return index_ ? &items_[*index_] : nullptr; }

std::vector<FocusCandidate> focus_candidates(World& world, const std::vector<UiItem>& items, bool targets) {
  const Vec2 screen = input(world).screen_size;
  std::vector<FocusCandidate> out;
  for (const UiItem& item : items) {
    Button* b = item.button;
    if (!b || !b->interactable || !b->keyboard_focus || !overlaps_screen(item.pixels, screen)) continue;
    // A button with a key of its own (jump, turn) is pressed by that key; were it focusable, the
    // arrows would move the focus in a level instead of steering the runner.
    if (auto* shortcut = item.object->get<ButtonShortcut>(); shortcut && shortcut->live()) continue;
    out.push_back({Ref<Object>(item.object), item.pixels, Ref<Button>(b), b->default_focus});
  }
  // With `targets` false the loop runs over an empty list and only buttons remain.
  for (KeyboardTarget* target : targets ? keyboard_targets(world) : std::vector<KeyboardTarget*>{}) {
    std::string why;
    const auto point = screen_point_of(world, target->object(), why);
    if (!point) continue;
    // Without a screen rectangle, a 40-pixel square around the point stands in: (100, 200) gives
    // {80, 180, 40, 40}.
    const Rect rect = screen_rect_of(world, target->object()).value_or(Rect{point->x - 20, point->y - 20, 40, 40});
    out.push_back({Ref<Object>(&target->object()), rect, nullptr, target->default_focus});
  }
  return out;
}

}  // namespace hm
