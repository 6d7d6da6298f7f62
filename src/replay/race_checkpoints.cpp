/*
 * Cuts the help path at equal lengths and records the clock as the runner reaches each cut in
 * turn. The size of times is the progress state: it is the index of the next point, and the run is
 * complete once it equals the size of points.
 */
#include "replay/race_checkpoints.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "progress/end_timer2.hpp"
#include "progress/timer.hpp"

namespace replay {
namespace {

float floor_distance(hm::Vec3 a, hm::Vec3 b) { return glm::length(hm::Vec2{a.x - b.x, a.z - b.z}); }

}  // namespace

std::vector<hm::Vec3> cut_route(const std::vector<hm::Vec3>& corners, int legs) {
  if (corners.size() < 2 || legs < 1) return {};
  std::vector<float> lengths;
  float total = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) {
    lengths.push_back(glm::length(corners[i] - corners[i - 1]));
    total += lengths.back();
  }
  // Markers that all share one position give a length of 0, which cannot be divided into legs.
  if (!(total > 0)) return {};
  std::vector<hm::Vec3> cuts;
  std::size_t leg = 0;    // the stretch corners[leg] .. corners[leg + 1]
  float walked = 0;       // route length up to corners[leg]
  // leg and walked carry over between cuts because the target only grows. With corners at 0, 10
  // and 40 on a line and 5 legs, the second target is 16: walked is 10, the share is 6 / 30 = 0.2,
  // and the cut lands at 16.
  for (int k = 1; k < legs; ++k) {
    const float at = total * static_cast<float>(k) / static_cast<float>(legs);
    while (leg + 1 < lengths.size() && walked + lengths[leg] < at) walked += lengths[leg++];
    const float share = lengths[leg] > 0 ? (at - walked) / lengths[leg] : 0;
    cuts.push_back(corners[leg] + (corners[leg + 1] - corners[leg]) * std::clamp(share, 0.0f, 1.0f));
  }
  // Taken from the corner itself, so rounding cannot shift the end of the route.
  cuts.push_back(corners.back());
  return cuts;
}

void RaceCheckpoints::on_frame() {
  // Also covers an empty route, and keeps the index into points below in range.
  if (times.size() >= points.size()) return;
  const game::timer* t = clock.get();
  if (!t || !t->timerStart) return;
  if (times.size() + 1 == points.size()) {
    // The exit: its reading is the run's time.
    const game::EndTimer2* end = exit.get();
    if (end && end->EndOfLevel) times.push_back(t->guiTime);
    return;
  }
  const hm::Object* body = runner.get();
  // At most one point is passed per frame; a next one already within reach waits for the following
  // frame.
  if (body && floor_distance(body->transform.position(), points[times.size()]) <= kCheckpointReach) {
    times.push_back(t->guiTime);
  }
}

RaceCheckpoints* build_race_checkpoints(hm::World& world, hm::Object* help_path, hm::Object* runner,
                                        game::timer* clock, game::EndTimer2* exit) {
  if (!help_path) return nullptr;
  std::vector<hm::Vec3> corners;
  for (const hm::Object* marker : help_path->children()) corners.push_back(marker->transform.position());
  auto& checkpoints = world.create("RaceCheckpoints").add<RaceCheckpoints>();
  checkpoints.points = cut_route(corners);
  checkpoints.runner = runner;
  checkpoints.clock = clock;
  checkpoints.exit = exit;
  return &checkpoints;
}

const RaceCheckpoints* race_checkpoints(const hm::World& world) {
  for (const auto& object : world.objects()) {
    if (const auto* checkpoints = object->get<RaceCheckpoints>()) return checkpoints;
  }
  return nullptr;
}

}  // namespace replay
