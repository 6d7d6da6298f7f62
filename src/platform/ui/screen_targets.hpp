#pragma once
// Where a finger has to go to reach something: the screen point at which the main camera sees a
// 3D object, and the centre of an interface button. Scripts, the bot and the keyboard focus
// all use these, so they tap exactly where a player would.
//
// A 3D object is on screen when the centre of its collider's bounds (its own collider, else the
// bounds of the colliders below it) is in front of the main camera, inside the screen, and a
// ray cast from the camera through that point hits the object or one of its children first.
// Points and rectangles are pixels with the origin at the bottom left.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/rect_layout.hpp"

namespace hm {

class Button;
struct UiItem;

// The point where the main camera sees `object`, or nullopt with the reason in `why`
// ("behind the camera", "off screen", "hidden behind \"Wall\"", …).
std::optional<Vec2> screen_point_of(World& world, Object& object, std::string& why);
// The screen rectangle of the object's collider bounds as the main camera sees them (clamped to
// the screen), for drawing a focus outline; nullopt when it has no collider or no main camera.
std::optional<Rect> screen_rect_of(World& world, Object& object);

// The top-most live button in `items` (drawing order) that takes a touch at `p`.
Button* button_at(const std::vector<UiItem>& items, Vec2 p);

}  // namespace hm
