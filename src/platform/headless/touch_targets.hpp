#pragma once
// Name lookups for scripted taps and clicks (and the bot): where the player's finger must go to
// reach a named 3D object or interface button, as the window shows them now. Both read the
// screen size from Input::screen_size.
//
//   screen_point_of: the first active object of that name, on screen as described in
//     platform/ui/screen_targets.hpp; else nullopt and `why` says why ("behind the camera",
//     "off screen", "hidden behind \"Wall_3\"", "no active object of that name", …).
//   button_centre: the live button in the interface tree whose object name or `operation` is
//     the name (several: the one on top), which must be interactable, have its centre on screen
//     and not be covered there by another button; else nullopt and `why` says which of these
//     failed ("none of that name or operation is shown", "not interactable",
//     "covered by \"Panel_Pause\"", …).
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"

namespace hm {

std::optional<Vec2> screen_point_of(World& world, std::string_view object_name, std::string& why);
std::optional<Vec2> button_centre(World& world, std::string_view name_or_operation, std::string& why);

}  // namespace hm
