#pragma once
// The player of a level and the cameras that follow it:
//
//   Player (tag "Player": mover, joystick and swipe controllers, footstep source)
//     PlayerTurn (turned by the smooth 180-degree turn)
//       Characters (turned towards the joystick's direction of travel)
//         maze_character … maze_character_voxelkin (the six roster models, each with its
//           Animator and animation components; the default one active, instCharacter keeps
//           the selected one and removes the others)
//       CameraDummy (the point behind the runner the joystick camera chases)
//     playerBlob (the runner's shadow blob)
//     Shield, Flame (power-up visuals, hidden)
//   PlayerCamera (tag "MainCamera": both follow components, one enabled per control mode)
//   SwipeManager (the swipe-mode gesture detector)
//   MapRig / MapCamera (the view from above, inactive until the map opens)
#include <array>

#include "content/maze/maze_file.hpp"
#include "flow/roster.hpp"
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
  hm::Object* blob = nullptr;  // playerBlob: the runner's shadow
  hm::Object* camera = nullptr;
  hm::Object* map_rig = nullptr;
  game::UltimateController* joystick_control = nullptr;
  game::CameraRelativeControl* swipe_control = nullptr;
  game::SwipeManager* swipe_detector = nullptr;  // disabled until the level picks swipe mode
  // The models in the order of game::kCharacters.
  std::array<hm::Object*, game::kCharacters.size()> characters{};
};

PlayerRig build_player_rig(hm::World& world, const maze::Maze& maze, game::EndTimer2& exit);

}  // namespace content
