#pragma once
// How a released ghost hunts: on its group object (`ghost_parent`) it glides along the maze's
// corridors towards the runner, from cell centre to cell centre on a shortest walk over the
// maze grid (content::maze::ChaseField, aimed again whenever the runner enters another cell),
// and straight at the runner once both share a cell. A step between two neighbouring open
// cells stays inside them, so the ghost never crosses a wall or a solid decoration. The body
// (`body`, a child) floats above the floor with a gentle bob, keeps its sides off the walls
// beside its path and turns to face the runner.
//
// The ghost's pursuit target (`target`) marks the centre of the cell it glides to next. The hunt
// stops when the ghost's encounter starts or the runner has crossed the exit; the target goes
// with the ghost.
//
// Speed: kSpeed, 87 % of the normal run (content::maze::kRunSpeed, 4.5): a runner who turns and
// runs can just get away, one who dawdles at a junction is caught.
#include <memory>

#include "content/maze/chase_field.hpp"
#include "content/maze/level_targets.hpp"
#include "content/maze/maze_file.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace game {

class ghost;

// The maze and the one chase field every ghost of a level shares: the field is searched again
// once per cell the runner crosses, whatever the number of ghosts.
struct ChaseMaze {
  explicit ChaseMaze(content::maze::Maze m) : maze(std::move(m)), field(maze) {}
  ChaseMaze(const ChaseMaze&) = delete;
  ChaseMaze& operator=(const ChaseMaze&) = delete;
  content::maze::Maze maze;
  content::maze::ChaseField field;
};

class GhostChase : public hm::Component {
public:
  static constexpr float kSpeed = 0.87f * content::maze::kRunSpeed;  // 3.9 units per second
  static constexpr float kHover = 1.15f;       // body centre above the floor
  static constexpr float kBobHeight = 0.12f;
  static constexpr float kBobRate = 2.4f;      // radians per second
  static constexpr float kTurnRate = 240.0f;   // degrees per second, turning to face the runner
  static constexpr float kClearance = 0.8f;    // the body's half width and a little: kept from walls

  std::shared_ptr<ChaseMaze> maze;
  hm::Ref<hm::Object> runner;
  hm::Ref<hm::Object> target;  // the ghost's pursuit target
  hm::Ref<hm::Object> body;    // bobs
  hm::Ref<ghost> hunter;       // the hunt ends when its encounter starts
  float speed = kSpeed;

  // Whether the ghost is still hunting (released, its encounter not started).
  bool hunting() const;

  void on_physics_step() override;
  void on_frame() override;
  void on_destroy() override;

private:
  // The point the ghost glides to from `here`: the centre of the next cell on its walk, or the
  // runner's own spot on the floor when they share a cell. None when no walk leads there.
  std::optional<hm::Vec3> next_waypoint(const hm::Vec3& here, const hm::Vec3& runner_at) const;

  // How far the body must stand off the ghost's spot to keep kClearance from the blocked cells
  // round it.
  hm::Vec3 clearance(const hm::Vec3& at) const;

  hm::Vec3 offset_{0, 0, 0};
  std::optional<hm::Vec3> waypoint_;
  std::optional<content::maze::Cell> aimed_at_;  // the field target the waypoint was picked for
  float bob_phase_ = 0;
};

}  // namespace game
