#pragma once
// The player of a level and the cameras that follow it:
//
//   Player (tag "Player": mover, joystick and swipe controllers, footstep source)
//     PlayerTurn (turned by the smooth 180-degree turn)
//       MazeCharacter (the model, its Animator and animationsMaze)
//       CameraDummy (the point behind the runner the joystick camera chases)
//     Shield, Flame (power-up visuals, hidden)
//   PlayerCamera (tag "MainCamera": both follow components, one enabled per control mode)
//   SwipeManager (the swipe-mode gesture detector)
//   MapRig / MapCamera (the view from above, inactive until the map opens)
#include "content/maze/maze_file.hpp"
#include "platform/core/fwd.hpp"
#include "progress/end_timer2.hpp"

namespace game {
class UltimateController;
class CameraRelativeControl;
class SwipeManager;
}  // namespace game

namespace content {

struct PlayerRig {
  hm::Object* player = nullptr;
  hm::Object* shield = nullptr;
  hm::Object* flame = nullptr;
  hm::Object* camera = nullptr;
  hm::Object* map_rig = nullptr;
  game::UltimateController* joystick_control = nullptr;
  game::CameraRelativeControl* swipe_control = nullptr;
  game::SwipeManager* swipe_detector = nullptr;  // disabled until the level picks swipe mode
};

PlayerRig build_player_rig(hm::World& world, const maze::Maze& maze, game::EndTimer2& exit);

}  // namespace content
