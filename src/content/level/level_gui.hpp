#pragma once
// The in-level interface, on one canvas that carries the ScriptHub its buttons call:
//
//   Canvas (ScriptHub)
//     OnScreen_GUI — everything shown while running: the clock and the points at the top, each
//       on a see-through plate (the points' gem mark pops and flares at each gem taken), the pause and map buttons at the top left, the joystick at the
//       bottom left, the jump buttons of both modes and the 180-degree button at the bottom right,
//       the help-path button (HelpPathButton: "PATH" over "x 2", or "GET\nMORE!") at the right,
//       half way up
//     ButtonMap_Off — closes the map view (shown while the map is open, when OnScreen_GUI is not)
//     Panel_HelpPath — the offer of more help-path credits for a video: its message, Close
//       (Hub_HelpPath_ExitPanel) and Watch video (Hub_HelpPath_GetMore)
//     Panel_Pause — "Paused", Resume, Main menu
//     EndLevelPanel — the run's time, best time, points and stars, Next level (not on the last
//       level) and Menu; it hides the banner and the running controls when it opens
//     SaveProblemPanel — why progress cannot be saved, while it cannot
//   LoadingScreen (a canvas of its own, on top) — shown while the next scene loads
//
// Every panel but OnScreen_GUI starts hidden. The scene controller switches the two modes'
// controls on its first frame. The layout fits the smallest canvas the scaler gives (720 × 600
// reference pixels), so no two of these overlap at any screen shape.
#include "content/level/points_burst.hpp"
#include "platform/core/fwd.hpp"
#include "platform/ui/widgets.hpp"

namespace game {
class ScriptHub;
class UltimateController;
class CameraRelativeControl;
}  // namespace game

namespace content {

struct LevelGui {
  hm::Object* canvas = nullptr;
  game::ScriptHub* hub = nullptr;
  hm::Object* on_screen = nullptr;
  hm::Text* clock = nullptr;
  hm::Text* points = nullptr;
  hm::Object* joystick = nullptr;
  hm::Object* jump_joy = nullptr;
  hm::Object* jump_swipe = nullptr;
  hm::Object* turn_button = nullptr;
  hm::Object* pause_button = nullptr;
  hm::Object* map_button = nullptr;
  hm::Object* map_off_button = nullptr;
  hm::Object* help_path_button = nullptr;
  hm::Text* help_path_left = nullptr;      // the credits left, "x 2"
  hm::Text* help_path_get_more = nullptr;  // "GET\nMORE!" when none is left
  hm::Object* help_path_panel = nullptr;
  hm::Text* help_path_message = nullptr;
  hm::Object* pause_panel = nullptr;
  hm::Object* end_panel = nullptr;
  hm::Object* next_level_button = nullptr;  // null on the last level
  hm::Object* menu_button = nullptr;
  hm::Text* your_time = nullptr;
  hm::Text* best_time = nullptr;
  hm::Text* gems = nullptr;
  hm::Image* stars = nullptr;
  hm::Object* star_effects[3] = {nullptr, nullptr, nullptr};
  hm::Object* loading_screen = nullptr;
  PointsBurstObjects points_burst;  // the gem mark of the points plate and its burst
};

struct LevelGuiLinks {
  game::UltimateController* joystick = nullptr;  // the joystick mode's jump and turn
  game::CameraRelativeControl* swipe = nullptr;  // the swipe mode's jump
  bool last_level = false;                        // no next level to offer at the end
};

LevelGui build_level_gui(hm::World& world, const LevelGuiLinks& links);

}  // namespace content
