#pragma once
// The two control modes for tests that run the game's levels in each: the mode stored as the
// player's choice would store it, and its name for test names.
#include <string>

#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"

namespace hm::testing {

enum class Mode { Joystick, Swipe };

inline std::string mode_name(Mode mode) { return mode == Mode::Joystick ? "Joystick" : "Swipe"; }

// A fresh process state, `mode` stored, and the game's assets and scenes registered: ready to
// load a level as a player who chose that mode.
inline void prepare_levels(Harness& h, Mode mode) {
  reset_process_state();
  if (mode == Mode::Joystick) {
    game::choose_joystick_controls(h.prefs());
  } else {
    h.prefs().set_string("Controls_Swipe", "cosw");
  }
  content::register_procedural_assets(h.world());
  content::register_scenes(h.world().scenes());
}

}  // namespace hm::testing
