/*
 * Lays out a straight lane as colliders, labels and game components, without meshes. The clock
 * sits on the start line, is given the two labels and is in turn handed to the exit, so labels,
 * start line and exit have to be made in that order.
 */
#include "content/minimal_level.hpp"

#include "content/lane_runner.hpp"
#include "content/score_pad.hpp"
#include "content/ui_pieces.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/ui/widgets.hpp"
#include "progress/end_timer2.hpp"
#include "progress/timer.hpp"

namespace content {
namespace {

hm::Object& box(hm::World& world, const char* name, hm::Vec3 position, hm::Vec3 size, bool trigger) {
  hm::Object& o = world.create(name);
  o.transform.local_position = position;
  auto& collider = o.add<hm::BoxCollider>();
  collider.size = size;
  collider.is_trigger = trigger;
  return o;
}

}  // namespace

void build_minimal_level(hm::World& world, const MinimalLevelOptions& options) {
  const auto& lane = kMinimalLevel;
  const float length = lane.exit_z + 10;
  // With exit_z 25 the length is 35 and the middle lies at 12.5, so the lane runs from z -5 to 30.
  // The floor's top is at y 0, and its extra 2 of width carries the walls, whose inner faces stand
  // at x -3 and 3.
  box(world, "Floor", {0, -0.1f, length / 2 - 5}, {lane.lane_half_width * 2 + 2, 0.2f, length}, false);
  box(world, "WallLeft", {-lane.lane_half_width - 0.5f, 2, length / 2 - 5}, {1, 4, length}, false).tag = "StopMovement";
  box(world, "WallRight", {lane.lane_half_width + 0.5f, 2, length / 2 - 5}, {1, 4, length}, false).tag = "StopMovement";

  hm::Object& canvas = world.create("Canvas");
  canvas.add<hm::Canvas>();
  hm::Text& clock_label = label(world, canvas, "TimerText", {{0.5f, 1.0f}, {0, -24}, {320, 64}}, 48);
  hm::Text& points_label = label(world, canvas, "PointsText", {{1.0f, 1.0f}, {-32, -24}, {320, 64}}, 48);
  points_label.text = "0";

  // Start line, pads and exit are triggers as wide as the lane, so the player walks through them
  // and cannot pass beside them.
  hm::Object& start_line = box(world, "StartLine", {0, 1, lane.start_line_z}, {lane.lane_half_width * 2, 2, 0.5f}, true);
  auto& clock = start_line.add<game::timer>();
  clock.TimerTextUI = &clock_label;
  clock.PointsTextUI = &points_label;

  for (float z : lane.pad_z) box(world, "ScorePad", {0, 1, z}, {lane.lane_half_width * 2, 2, 0.5f}, true).add<ScorePad>();

  hm::Object& exit = box(world, "Exit", {0, 1, lane.exit_z}, {lane.lane_half_width * 2, 2, 0.5f}, true);
  exit.add<game::EndTimer2>().script2 = &clock;

  hm::Object& player = world.create("Player");
  player.tag = "Player";
  // Five units short of the start line, so the player enters its trigger by walking instead of
  // starting inside it.
  player.transform.local_position = {0, 1.0f, 0};
  auto& mover = player.add<hm::CharacterMover>();
  mover.radius = 0.4f;
  mover.height = 1.8f;
  if (options.auto_run) player.add<LaneRunner>().speed = options.run_speed;
}

}  // namespace content
