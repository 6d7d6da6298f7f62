#pragma once
// Keyboard and gamepad focus over what a player can tap: interactable buttons that allow it
// (`Button::keyboard_focus`, and no ButtonShortcut beside them: those have a key of their own)
// and 3D objects marked with a KeyboardTarget that the main camera sees. The rule is spatial,
// on screen:
//
//  - A direction moves to the nearest item whose centre lies beyond the focused one's centre in
//    that direction. Items that line up with it (their rectangles overlap it across the
//    direction: the same row for left/right, the same column for up/down) come first, nearest
//    centre first; otherwise the smallest distance along the direction plus twice the offset
//    across it wins. With nothing in that direction the focus stays.
//  - The focus starts on an item marked `default_focus` (a button or a 3D target), else on the
//    item whose top-left corner is nearest the top-left of the screen.
//  - It stays on its item while that item is focusable. When the item goes, a default item that
//    has just appeared takes it (a panel opened in its place), else the item nearest to where
//    it was.
#include <optional>
#include <span>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/input/desktop_input.hpp"
#include "platform/ui/rect_layout.hpp"

namespace hm {

class Button;
class Object;
struct UiItem;

struct FocusCandidate {
  Ref<Object> object;  // what the focus sits on
  Rect rect;           // on screen, pixels from the bottom left
  Ref<Button> button;  // empty for a 3D target
  bool preferred = false;
};

// The candidate a direction leads to from `from`, or nullopt.
std::optional<std::size_t> nearest_in_direction(std::span<const Rect> rects, std::size_t from, Direction direction);
// Where the focus starts among `candidates` (not empty) on a screen of that size.
std::size_t first_focus(std::span<const FocusCandidate> candidates, Vec2 screen);

class FocusNavigator {
public:
  // This frame's focusable items; keeps, starts or moves the focus as above.
  void update(std::vector<FocusCandidate> candidates, Vec2 screen);
  // False when nothing lies in that direction.
  bool move(Direction direction);
  const FocusCandidate* current() const;
  bool has_items() const { return !items_.empty(); }
  const std::vector<FocusCandidate>& items() const { return items_; }

private:
  std::vector<FocusCandidate> items_;
  std::optional<std::size_t> index_;
  Rect last_rect_;
};

// The focusable items of the world now: buttons of `items` (the interface tree) and, with
// `targets`, the live KeyboardTargets on screen, in that order.
std::vector<FocusCandidate> focus_candidates(World& world, const std::vector<UiItem>& items, bool targets = true);

}  // namespace hm
