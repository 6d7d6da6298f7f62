#pragma once
// Where a widget sits on screen, laid out against the canvas's reference resolution.
//
// Like the rest of the interface it works in reference pixels with the origin at the bottom
// left. `anchor_min`/`anchor_max` are fractions of the parent rectangle; with equal anchors the
// widget has the fixed `size`, otherwise it stretches between the anchors (plus `size` as extra
// growth). `pivot` is the point of the widget (fractions of its own size) placed at the anchor
// plus `offset`.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hm {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool operator==(const Rect&) const = default;
};

class RectLayout : public Component {
public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offset{0, 0};
  Vec2 size{100, 30};

  // The rectangle inside `parent`, both in the same units.
  Rect resolve(const Rect& parent) const;
};

// Fits the reference resolution into the real screen: the scale that matches the width and the
// height blended by `match` (0 = width, 1 = height), as phones of every shape need. The blend
// alone would leave a very wide screen too few reference pixels of height (and a tall one too
// few of width) for the panels; so the scale shrinks, where it must, until the canvas is at least
// `minimum` in both directions. Layouts that fit `minimum` fit every screen shape.
struct CanvasScaler {
  Vec2 reference{1280, 720};
  float match = 0.5f;
  Vec2 minimum{720, 600};
  float scale_for(Vec2 screen) const;
  Rect canvas_rect(Vec2 screen) const;  // the canvas in reference units
};

// The canvas rectangle of a widget: walks up its parents' layouts to the screen.
Rect layout_rect(const Object& widget, const Rect& canvas);

}  // namespace hm
