#include "content/menu/credits_roll.hpp"

#include <algorithm>

#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/widgets.hpp"

namespace content::menu {

void CreditsRoll::on_enable() {
  risen_ = 0;
  place();
}

void CreditsRoll::on_frame() {
  risen_ += speed * time().delta;
  place();
}

// Lines hang from the top of the first one, which starts just under the bottom edge; the whole
// roll wraps round once its last line has risen past the top edge.
void CreditsRoll::place() {
  const auto* area = object().get<hm::RectLayout>();
  if (!area) return;
  const float height = area->size.y;
  float total = 0;
  for (const hm::Object* line : object().children()) {
    if (const auto* layout = line->get<hm::RectLayout>()) total += layout->size.y + line_gap;
  }
  if (total <= 0) return;
  const float cycle = total + height;
  while (risen_ >= cycle) risen_ -= cycle;

  float below_first = 0;  // from the first line's top down to this line's top
  for (hm::Object* line : object().children()) {
    auto* layout = line->get<hm::RectLayout>();
    if (!layout) continue;
    // Anchored at the area's top centre (pivot at the line's top): 0 is the top edge and −height
    // the bottom edge.
    const float top = -height + risen_ - below_first;
    layout->anchor_min = layout->anchor_max = {0.5f, 1};
    layout->pivot = {0.5f, 1};
    layout->offset = {0, top};
    const float middle = top - layout->size.y / 2;  // from the top edge, ≤ 0 inside
    const float from_edge = std::min(-middle, height + middle);
    const float alpha = std::clamp(from_edge / fade, 0.0f, 1.0f);
    if (auto* text = line->get<hm::Text>()) text->color.a = alpha;
    line->set_active(alpha > 0);
    below_first += layout->size.y + line_gap;
  }
}

}  // namespace content::menu
