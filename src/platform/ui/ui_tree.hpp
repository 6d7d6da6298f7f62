#pragma once
// The interface as it is drawn: every widget of every live canvas, in drawing order, with its
// rectangle in screen pixels (origin bottom left). Canvases go by sort order (lower first, ties
// in the order they were created, i.e. first active); inside a canvas, parents before children and earlier siblings
// before later ones, so what comes later is on top. Inactive objects and everything below them
// are left out; disabled widget components are left out too.
#include <vector>

#include "platform/core/fwd.hpp"
#include "platform/ui/rect_layout.hpp"

namespace hm {

class Button;
class Canvas;
class Image;
class Joystick;
class Text;

struct UiItem {
  Object* object = nullptr;
  const Canvas* canvas = nullptr;
  Rect pixels;
  float scale = 1;  // pixels per reference pixel of the canvas
  Image* image = nullptr;
  Text* text = nullptr;
  Joystick* joystick = nullptr;
  Button* button = nullptr;
};

std::vector<UiItem> collect_ui(World& world, Vec2 screen);

}  // namespace hm
