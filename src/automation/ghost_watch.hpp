#pragma once
// What a bot sees of the level's ghosts: whether one holds the runner (its fight, its panel, the
// runner gone after a restart), and the ghost panel's buttons as a player sees them.
#include <optional>
#include <string>

#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"

namespace automation {

enum class Encounter {
  None,    // no ghost holds the runner
  Fight,   // a ghost fights the runner (with the shield it is beaten at the end)
  Panel,   // the ghost panel is open and waits for the player's choice
  Killed,  // the runner was killed after a restart; the level reloads
};

Encounter encounter_of(hm::World& world);

// The panel's choice a player makes: pay while the pay button is there to be pressed, else
// restart. The button's centre on screen, or none while it cannot be touched yet (the panel
// still opening, something over it), with the reason in `why`.
struct PanelChoice {
  const char* button;  // "button_20p_normal" or "restart_button"
  std::optional<hm::Vec2> centre;
};
PanelChoice panel_choice(hm::World& world, std::string& why);

}  // namespace automation
