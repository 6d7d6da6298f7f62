#pragma once
// The in-level interface: the clock and the points at the top, the joystick at the bottom left,
// the jump and 180-degree buttons at the bottom right, and the end panel (hidden until the
// exit is reached) with the run's time, the best time, the points and the stars.
#include "platform/core/fwd.hpp"
#include "platform/ui/widgets.hpp"

namespace content {

struct LevelGui {
  hm::Text* clock = nullptr;
  hm::Text* points = nullptr;
  hm::Object* joystick = nullptr;
  hm::Object* jump_button = nullptr;
  hm::Object* turn_button = nullptr;
  hm::Object* end_panel = nullptr;
  hm::Text* your_time = nullptr;
  hm::Text* best_time = nullptr;
  hm::Text* gems = nullptr;
  hm::Image* stars = nullptr;
  hm::Object* star_effects[3] = {nullptr, nullptr, nullptr};
};

LevelGui build_level_gui(hm::World& world);

}  // namespace content
