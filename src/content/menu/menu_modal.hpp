#pragma once
// A menu panel that lies over the dimmed menu as a card in the middle, and keeps the keyboard
// and gamepad focus on itself while it is open (the reward panels, the settings, credits, shop,
// rate and privacy panels).
#include "content/ui_pieces.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"

namespace content::menu {

inline constexpr hm::Color kModalDim{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr hm::Color kModalCard{0.1f, 0.12f, 0.22f, 0.96f};

// The panel `name` fills `canvas`, dims what is under it and stops taps outside its card from
// reaching the menu below; its card `card_name` of `card_size` sits in the middle (returned in
// `card`). It starts active; the caller hides it.
hm::Object& modal(hm::World& world, hm::Object& canvas, const char* name, const char* card_name, hm::Vec2 card_size,
                  hm::Object** card);

}  // namespace content::menu
