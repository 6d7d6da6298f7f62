// What the cameras of the largest maze draw and what more could be left out, headless: the
// bot runs the level and every few seconds its camera's draw plan is made (the renderer's own
// batching and frustum culling), and so is the plan of a camera raised above the walls (7 units
// up and 7 back, pitched 45° down, the view from behind over lowered walls).
//
// Counters: triangles and draws per view, with the camera's far clip as the level sets it
// (fog) and without (1000); and for both cameras what a perfect cell visibility would still
// cull: the share of the wall cells and floor cells inside the frustum (and before full fog)
// whose surface no ray from the eye reaches, and the share of the maze's pieces in view that
// hold no cell the eye reaches. Time per iteration is one draw plan of one view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "automation/help_path_bot.hpp"
#include "content/level/maze_geometry.hpp"
#include "content/maze/maze_file.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/batching.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/visibility.hpp"
#include "progress/end_timer2.hpp"

namespace {

constexpr int kLargestMaze = 8;
constexpr hm::Vec2 kScreen{1280, 720};

struct View {
  hm::Mat4 view_projection;
  hm::Vec3 eye;
};

struct Counts {
  double triangles = 0, draws = 0;
};

Counts count(const std::vector<const hm::DrawBatch*>& batches, const View& view) {
  const hm::DrawPlan plan = hm::plan_draws(batches, hm::Frustum::from_matrix(view.view_projection), view.eye);
  Counts c;
  for (const hm::PlannedDraw& d : plan.draws) {
    const hm::DrawBatch& b = *batches[d.batch];
    c.triangles += static_cast<double>(b.mesh->submesh(b.submesh).count / 3 * d.count);
    c.draws += 1;
  }
  return c;
}

struct Hidden {
  double walls = 0, floors = 0;  // share of the cells in view that no ray reaches
  double pieces = 0;             // share of the maze's pieces in view with no cell reached
};

// What a perfect cell visibility would leave out of one view: the cells inside the frustum and
// nearer than `far` that no ray from the eye reaches (five points on each: a floor cell's
// floor, a wall cell's top), and the pieces (squares of kMazeBlockSize) all of whose cells in
// view are such.
Hidden hidden_in(hm::World& world, const content::maze::Maze& maze, const View& view, float far) {
  const hm::Frustum frustum = hm::Frustum::from_matrix(view.view_projection);
  int inside[2] = {0, 0}, hidden[2] = {0, 0};
  std::map<std::pair<int, int>, bool> piece_seen;
  for (int row = 0; row < maze.rows; ++row) {
    for (int col = 0; col < maze.columns; ++col) {
      const bool wall = maze.tile({col, row}) == content::maze::Tile::Wall;
      const float y = wall ? maze.wall_height + 0.02f : 0.02f;
      const float x0 = maze.origin_x + static_cast<float>(col) * maze.cell, z0 = maze.origin_z + static_cast<float>(row) * maze.cell;
      const hm::Bounds box{{x0, -0.2f, z0}, {x0 + maze.cell, wall ? maze.wall_height : 0, z0 + maze.cell}};
      if (!frustum.intersects(box) || glm::length(box.center() - view.eye) > far) continue;
      ++inside[wall];
      bool seen = false;
      for (hm::Vec2 f : {hm::Vec2{0.5f, 0.5f}, {0.15f, 0.15f}, {0.85f, 0.15f}, {0.15f, 0.85f}, {0.85f, 0.85f}}) {
        const hm::Vec3 p{x0 + f.x * maze.cell, y, z0 + f.y * maze.cell};
        const hm::Vec3 to = p - view.eye;
        const float length = glm::length(to);
        hm::RayHit hit;
        if (!hm::physics(world).raycast(view.eye, to / length, length - 0.05f, hit)) {
          seen = true;
          break;
        }
      }
      hidden[wall] += !seen;
      const hm::Vec3 centre = box.center();
      const std::pair<int, int> piece{static_cast<int>(std::floor(centre.x / content::kMazeBlockSize)),
                                      static_cast<int>(std::floor(centre.z / content::kMazeBlockSize))};
      piece_seen[piece] = piece_seen[piece] || seen;
    }
  }
  Hidden h;
  h.floors = inside[0] ? static_cast<double>(hidden[0]) / inside[0] : 0;
  h.walls = inside[1] ? static_cast<double>(hidden[1]) / inside[1] : 0;
  int unseen = 0;
  for (const auto& [piece, seen] : piece_seen) unseen += !seen;
  h.pieces = piece_seen.empty() ? 0 : static_cast<double>(unseen) / static_cast<double>(piece_seen.size());
  return h;
}

void BM_LargestMazeViews(benchmark::State& state) {
  hm::log::set_quiet(true);
  hm::reset_process_state();
  hm::Harness h;
  game::choose_joystick_controls(h.prefs());
  content::register_procedural_assets(h.world());
  content::register_scenes(h.world().scenes());
  h.world().load_scene_now(kLargestMaze);
  automation::HelpPathBot bot(automation::HelpPathBot::markers_of(h.world()));
  auto* exit = h.object("Exit")->get<game::EndTimer2>();
  const auto maze = content::maze::load_level(kLargestMaze);
  if (!maze) {
    state.SkipWithError("no level file");
    return;
  }
  hm::Camera* level_camera = hm::main_camera(h.world());
  hm::Object& probe = h.world().create("RaisedProbe");
  auto& raised = probe.add<hm::Camera>();
  raised.set_enabled(false);
  raised.far_clip = level_camera->far_clip;
  hm::Object* player = h.object("Player");

  std::vector<hm::MeshRenderer*> renderers = h.world().system<hm::Visibility>().renderers();
  const std::vector<hm::DrawBatch> owned = hm::build_batches(renderers, 64);
  std::vector<const hm::DrawBatch*> batches;
  for (const hm::DrawBatch& b : owned) batches.push_back(&b);

  std::vector<View> low, high, low_unclipped, high_unclipped;
  std::vector<hm::Vec3> high_eyes;
  const float fog_far = level_camera->far_clip;
  float next_view = 5;
  for (int frame = 0; !exit->EndOfLevel && frame < 40000; ++frame) {
    bot.drive(h.world());
    h.step();
    // Every two seconds of the run once it is under way.
    if (h.world().time().time < next_view) continue;
    next_view += 2;
    const hm::Vec3 forward = player->transform.forward();
    probe.transform.local_position = player->transform.position() - forward * 7.0f + hm::Vec3{0, 7, 0};
    probe.transform.local_rotation = glm::quatLookAtLH(glm::normalize(forward * 7.0f - hm::Vec3{0, 7, 0}), hm::kUp);
    for (float far : {fog_far, 1000.0f}) {
      level_camera->far_clip = raised.far_clip = far;
      const bool clipped = far == fog_far;
      (clipped ? low : low_unclipped).push_back({level_camera->view_projection(kScreen), level_camera->transform().position()});
      (clipped ? high : high_unclipped).push_back({raised.view_projection(kScreen), probe.transform.position()});
    }
    level_camera->far_clip = raised.far_clip = fog_far;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(count(batches, low[i++ % low.size()]));
  }
  auto average = [&](const std::vector<View>& views) {
    Counts sum;
    for (const View& v : views) {
      const Counts c = count(batches, v);
      sum.triangles += c.triangles / static_cast<double>(views.size());
      sum.draws += c.draws / static_cast<double>(views.size());
    }
    return sum;
  };
  const Counts a = average(low), b = average(low_unclipped), c = average(high), d = average(high_unclipped);
  state.counters["views"] = static_cast<double>(low.size());
  double all = 0;
  for (const hm::DrawBatch* batch : batches) all += static_cast<double>(batch->mesh->submesh(batch->submesh).count / 3 * batch->instances.size());
  state.counters["all_tris"] = all;
  {
    double walls = 0, floors = 0, wall_runs = 0, floor_runs = 0;
    for (hm::MeshRenderer* r : h.world().system<hm::Visibility>().renderers()) {
      const std::string& n = r->object().name;
      if (n == "Walls") walls += static_cast<double>(r->mesh->triangle_count());
      if (n == "Floors") floors += static_cast<double>(r->mesh->triangle_count());
    }
    for (const auto& o : h.world().objects()) {
      wall_runs += o->name == "Wall";
      floor_runs += o->name == "Grass" || o->name == "Sidewalk";
    }
    state.counters["maze_wall_tris"] = walls;
    state.counters["maze_floor_tris"] = floors;
    state.counters["wall_colliders"] = wall_runs;
    state.counters["floor_colliders"] = floor_runs;
  }
  state.counters["all_batches"] = static_cast<double>(batches.size());
  state.counters["level_tris"] = a.triangles;
  state.counters["level_draws"] = a.draws;
  state.counters["level_tris_far1000"] = b.triangles;
  state.counters["raised_tris"] = c.triangles;
  state.counters["raised_draws"] = c.draws;
  state.counters["raised_tris_far1000"] = d.triangles;
  state.counters["far_clip"] = fog_far;
  for (const auto& [name, views] : {std::pair{"raised", &high}, std::pair{"level", &low}}) {
    Hidden sum;
    for (const View& v : *views) {
      const Hidden one = hidden_in(h.world(), *maze, v, fog_far);
      const auto n = static_cast<double>(views->size());
      sum.walls += one.walls / n;
      sum.floors += one.floors / n;
      sum.pieces += one.pieces / n;
    }
    state.counters[std::string(name) + "_hidden_walls"] = sum.walls;
    state.counters[std::string(name) + "_hidden_floors"] = sum.floors;
    state.counters[std::string(name) + "_hidden_pieces"] = sum.pieces;
  }
}
BENCHMARK(BM_LargestMazeViews)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
