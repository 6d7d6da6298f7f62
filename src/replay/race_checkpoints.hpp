#pragma once
// The level's checkpoints along its help path, for racing the best run: the points that cut
// the route from the spawn to the exit into equal lengths. The component notes the level
// timer's reading as the runner passes each one in order; the recorder keeps those readings
// with the run, and the splits compare them with the best run's.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace replay {

class RaceCheckpoints : public hm::Component {
public:
  std::vector<hm::Vec3> points;        // in route order
  std::vector<float> times;            // the timer at each point passed so far
};

// The level's checkpoints, or nullptr in a scene without them.
const RaceCheckpoints* race_checkpoints(const hm::World& world);

}  // namespace replay
