#include "pickups/ghost_chase.hpp"

#include <algorithm>
#include <cmath>

#include "pickups/ghost.hpp"
#include "platform/core/object.hpp"
#include "platform/core/time.hpp"

namespace game {
namespace {

hm::Vec3 on_floor(hm::Vec3 p) { return {p.x, 0, p.z}; }

}  // namespace

bool GhostChase::hunting() const {
  const ghost* g = hunter.get();
  return g && !g->encounter_started() && !g->killedAndRestart && !g->level_over();
}

std::optional<hm::Vec3> GhostChase::next_waypoint(const hm::Vec3& here, const hm::Vec3& runner_at) const {
  const content::maze::Maze& m = maze->maze;
  const content::maze::Cell cell = m.cell_at(here);
  if (cell == m.cell_at(runner_at)) return on_floor(runner_at);
  if (auto next = maze->field.next_step(cell)) return m.centre(*next);
  return std::nullopt;
}

void GhostChase::on_physics_step() {
  hm::Object* prey = runner.get();
  if (!maze || !prey || !prey->active_in_hierarchy() || !hunting()) return;
  const content::maze::Maze& m = maze->maze;
  const hm::Vec3 runner_at = prey->transform.position();
  const content::maze::Cell runner_cell = m.cell_at(runner_at);
  if (m.walkable(runner_cell)) maze->field.aim_at(runner_cell);

  hm::Vec3 here = object().transform.position();
  const hm::Vec3 floor_here = on_floor(here);
  // A new field (the runner changed cell) or a runner in the ghost's own cell: pick the way again.
  const bool same_cell = m.cell_at(here) == runner_cell;
  if (same_cell || aimed_at_ != maze->field.target()) waypoint_.reset();
  float budget = speed * time().delta;
  hm::Vec3 at = floor_here;
  for (int hops = 0; budget > 1e-6f && hops < 4; ++hops) {
    if (!waypoint_) {
      waypoint_ = next_waypoint(at, runner_at);
      aimed_at_ = maze->field.target();
      if (!waypoint_) break;
    }
    const hm::Vec3 to = *waypoint_ - at;
    const float distance = glm::length(to);
    if (distance <= budget) {
      at = *waypoint_;
      budget -= distance;
      // Keep homing on a runner in the same cell; a reached cell centre asks for the next one.
      waypoint_.reset();
      if (same_cell) break;
    } else {
      at += to * (budget / distance);
      budget = 0;
    }
  }
  object().transform.set_position({at.x, here.y, at.z});
  if (hm::Object* mark = target.get()) mark->transform.set_position(waypoint_ ? *waypoint_ : at);
}

hm::Vec3 GhostChase::clearance(const hm::Vec3& at) const {
  const content::maze::Maze& m = maze->maze;
  const content::maze::Cell c = m.cell_at(at);
  const hm::Vec3 centre = m.centre(c);
  const float half = m.cell / 2;
  hm::Vec3 push{0, 0, 0};
  for (int dc = -1; dc <= 1; ++dc) {
    for (int dr = -1; dr <= 1; ++dr) {
      if ((dc == 0 && dr == 0) || m.walkable({c.col + dc, c.row + dr})) continue;
      // The nearest point of that blocked cell to the ghost.
      const hm::Vec3 lo = centre + hm::Vec3{static_cast<float>(dc) * m.cell - half, 0, static_cast<float>(dr) * m.cell - half};
      const hm::Vec3 near{std::clamp(at.x, lo.x, lo.x + m.cell), 0, std::clamp(at.z, lo.z, lo.z + m.cell)};
      const hm::Vec3 away{at.x - near.x, 0, at.z - near.z};
      const float d = glm::length(away);
      if (d > 1e-5f && d < kClearance) push += away * ((kClearance - d) / d);
    }
  }
  return push;
}

void GhostChase::on_frame() {
  const float dt = time().delta;
  hm::Object* b = body.get();
  if (!b) return;
  bob_phase_ += kBobRate * dt;
  // The body keeps off the walls beside the cell it floats over (a corridor-side cell's centre
  // is nearer a wall than the body's half width).
  if (maze) {
    const hm::Vec3 wanted = clearance(object().transform.position());
    offset_ += (wanted - offset_) * std::min(1.0f, 8.0f * dt);
  }
  b->transform.local_position = {offset_.x, kHover + kBobHeight * std::sin(bob_phase_), offset_.z};
  hm::Object* prey = runner.get();
  if (!prey) return;
  const hm::Vec3 to = prey->transform.position() - b->transform.position();
  if (to.x * to.x + to.z * to.z < 1e-6f) return;
  // Yaw 0 faces +z; turn towards the runner by at most kTurnRate per second.
  const float wanted = glm::degrees(std::atan2(to.x, to.z));
  const float now = b->transform.local_euler_angles().y;
  float diff = std::fmod(wanted - now + 540.0f, 360.0f) - 180.0f;
  const float step = kTurnRate * dt;
  diff = std::clamp(diff, -step, step);
  b->transform.set_local_euler_angles({0, now + diff, 0});
}

void GhostChase::on_destroy() {
  if (hm::Object* mark = target.get()) mark->destroy();
}

}  // namespace game
