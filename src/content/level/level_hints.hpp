#pragma once
// The first-run hints of a level (shown in swipe mode until the player has seen them once):
//
//   infographics_UP, _DOWN, _STOP, _RIGHT, _LEFT, _Destroy — the gesture hints at the maze's
//     hint spots (level 1 has six), each an object with its trigger volume across the corridor;
//     their pictures are cards on the running interface (OnScreen_GUI), at the left edge of the
//     screen, vertically centred, clear of the runner and of the controls; a turn hint also has a
//     glowing arrow on the floor where the route turns, its child
//   2Dinfographics — the map hint, in every level: a canvas of its own, drawn only while the map
//     is open, with the "drag" card and the "pinch" card at the right edge
//
// The roles follow the route (plan_hints): in the start yard, where the clock is not yet
// running, the runner learns to run (swipe up), to turn round (swipe down) and to stop (a tap,
// then a swipe up to run on); at each later spot the hint asks for the turn the route takes there,
// and a spot whose turn has been taught already marks the hints as seen (infographics_Destroy).
#include <optional>
#include <string>
#include <vector>

#include "content/level/level_gui.hpp"
#include "content/level/player_rig.hpp"
#include "content/maze/help_path.hpp"
#include "content/maze/maze_file.hpp"
#include "platform/core/fwd.hpp"

namespace content {

enum class HintRole { Up, Down, Stop, Right, Left, Destroy };
const char* hint_object_name(HintRole role);  // "infographics_UP", ...

struct PlannedHint {
  int number = 0;  // the spot's number in the maze file
  HintRole role = HintRole::Destroy;
  maze::Cell spot;
  // The trigger volume in whole cells: columns and rows, both ends included.
  maze::Cell first;
  maze::Cell last;
  // Turn hints: the cell where the route turns and the way it goes on from there (a unit step
  // in columns and rows).
  std::optional<maze::Cell> corner;
  maze::Cell way_on;
};

// The hints of a maze along its route; spots off the route are left out (and logged).
std::vector<PlannedHint> plan_hints(const maze::Maze& maze, const maze::HelpPath& route);

void build_level_hints(hm::World& world, const maze::Maze& maze, const PlayerRig& rig, const LevelGui& gui);

}  // namespace content
