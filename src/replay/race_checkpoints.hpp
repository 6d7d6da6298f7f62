#pragma once
// The level's checkpoints along its help path, for racing the best run: the points that cut
// the route from the spawn to the exit into kRaceLegs equal lengths (the inner cut points, then
// the exit). The component notes the level timer's reading as the runner passes each one in
// order; the recorder keeps those readings with the run, and the splits compare them with the
// best run's.
//
// A point is passed when the runner (the object tagged "Player") comes within kCheckpointReach
// of it across the floor (height left out: the markers lie on the floor, the runner's centre is
// a body's half height above it), and only the next one in order counts, so a corridor that
// runs back beside an earlier stretch cannot pass a later point through a wall. The last point,
// the exit, is passed the moment the exit stops the clock (wherever the runner touches its
// trigger), so its reading is the run's time.
// Readings are noted only while the timer runs. The component has no collider and changes
// nothing in the level; it is built in every level, also while a replay plays.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace game {
class EndTimer2;
class timer;
}  // namespace game

namespace replay {

inline constexpr int kRaceLegs = 5;
inline constexpr float kCheckpointReach = 2.0f;  // world units, across the floor

class RaceCheckpoints : public hm::Component {
public:
  std::vector<hm::Vec3> points;        // in route order
  std::vector<float> times;            // the timer at each point passed so far

  hm::Ref<hm::Object> runner;
  hm::Ref<game::timer> clock;
  hm::Ref<game::EndTimer2> exit;

  void on_frame() override;
};

// The points that cut the route through `corners` (in order) into `legs` equal lengths: the
// legs - 1 inner cut points, then the route's end. Empty for a route of fewer than two points
// or of no length.
std::vector<hm::Vec3> cut_route(const std::vector<hm::Vec3>& corners, int legs = kRaceLegs);

// Adds the checkpoints of the level's help path ("HelpPath", its marker children from the spawn
// to the exit) to the scene; nothing when the level has no help path.
RaceCheckpoints* build_race_checkpoints(hm::World& world, hm::Object* help_path, hm::Object* runner,
                                        game::timer* clock, game::EndTimer2* exit);

// The level's checkpoints, or nullptr in a scene without them.
const RaceCheckpoints* race_checkpoints(const hm::World& world);

}  // namespace replay
