/*
 * Computes widget rectangles in reference units and the scale from those to the screen.
 * canvas_rect() gives the root rectangle, and layout_rect() resolves parents before children
 * within it.
 */
#include "platform/ui/rect_layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/object.hpp"

namespace hm {

// With parent width 1000, anchors and pivot at 0.5, size 100 and offset 20, x is 500 + 20 - 50 =
// 470.
Rect RectLayout::resolve(const Rect& parent) const {
  const float left = parent.x + parent.width * anchor_min.x;
  const float bottom = parent.y + parent.height * anchor_min.y;
  const float width = parent.width * (anchor_max.x - anchor_min.x) + size.x;
  const float height = parent.height * (anchor_max.y - anchor_min.y) + size.y;
  const float anchor_x = left + parent.width * (anchor_max.x - anchor_min.x) * pivot.x;
  const float anchor_y = bottom + parent.height * (anchor_max.y - anchor_min.y) * pivot.y;
  return {anchor_x + offset.x - width * pivot.x, anchor_y + offset.y - height * pivot.y, width,
          height};
}

float CanvasScaler::scale_for(Vec2 screen) const {
  // Also keeps zero out of the divisions and logarithms below.
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // Blend in log space so that halving and doubling weigh the same.
  const float log_w = std::log2(screen.x / reference.x);
  const float log_h = std::log2(screen.y / reference.y);
  float scale = std::exp2(log_w + (log_h - log_w) * match);
  // With the defaults, 2560x720 blends to about 1.41, leaving 509 units of height; the cap 720 /
  // 600 = 1.2 restores 600.
  if (minimum.x > 0) scale = std::min(scale, screen.x / minimum.x);
  if (minimum.y > 0) scale = std::min(scale, screen.y / minimum.y);
  return scale;
}

Rect CanvasScaler::canvas_rect(Vec2 screen) const {
  const float scale = scale_for(screen);
  return {0, 0, screen.x / scale, screen.y / scale};
}

Rect layout_rect(const Object& widget, const Rect& canvas) {
  const Object* parent = widget.parent();
  // A parent without a layout ends the walk, so layouts further up are ignored.
  const Rect parent_rect = parent && parent->get<RectLayout>() ? layout_rect(*parent, canvas) : canvas;
  const auto* layout = widget.get<RectLayout>();
  return layout ? layout->resolve(parent_rect) : parent_rect;
}

}  // namespace hm
