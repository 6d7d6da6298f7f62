// What the ghosts' chase field costs on the largest maze: one search over every open cell (run
// when the runner enters another cell), and one physics step of ghost work while the runner
// follows the help path, per ghost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "content/maze/chase_field.hpp"
#include "content/maze/help_path.hpp"
#include "content/maze/maze_file.hpp"
#include "content/level/level_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/control_choice.hpp"
#include "pickups/ghost.hpp"
#include "pickups/ghost_chase.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/character_mover.hpp"

namespace {

namespace maze = content::maze;

constexpr int kLargestMaze = 8;
// At 8 units a second (the super speed, the fastest a runner goes) a cell of the largest maze
// (0.864 units) takes about five physics steps of 0.02 s: the most searches a run can ask for.
constexpr int kStepsPerCell = 5;
constexpr int kGhosts = 4;

const maze::Maze& largest() {
  static const maze::Maze m = [] {
    auto loaded = maze::load_level(kLargestMaze);
    if (!loaded) std::abort();
    return *loaded;
  }();
  return m;
}

void BM_ChaseFieldSearch(benchmark::State& state) {
  const maze::Maze& m = largest();
  maze::ChaseField field(m);
  const maze::Cell a = m.spawn.cell, b = m.exit.cells.front().cell;
  bool flip = false;
  for (auto _ : state) {
    field.aim_at((flip = !flip) ? a : b);
    benchmark::DoNotOptimize(field.steps_from(a));
  }
}
BENCHMARK(BM_ChaseFieldSearch)->Unit(benchmark::kMicrosecond);

// Per iteration one physics step: the field aimed at the runner's cell on the help path, then
// each ghost's next cell. Reported per ghost and step (items).
void BM_GhostChaseStep(benchmark::State& state) {
  const maze::Maze& m = largest();
  auto path = maze::find_help_path(m);
  if (!path) std::abort();
  const std::vector<maze::Cell>& route = path->cells;
  maze::ChaseField field(m);
  // The ghosts start far back along the route and close in, a cell per step at the most.
  std::vector<maze::Cell> ghosts;
  for (int g = 0; g < kGhosts; ++g) ghosts.push_back(route[route.size() / 2 + static_cast<std::size_t>(g) * 7]);
  std::size_t step = 0;
  for (auto _ : state) {
    field.aim_at(route[(step++ / kStepsPerCell) % route.size()]);
    for (maze::Cell& ghost : ghosts) {
      if (auto next = field.next_step(ghost)) ghost = *next;
    }
    benchmark::DoNotOptimize(ghosts.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kGhosts);
}
BENCHMARK(BM_GhostChaseStep)->Unit(benchmark::kMicrosecond);

// The real pursuit component in the largest level: every ghost released at once, the runner
// carried along the help path at the normal run speed (so the field is aimed again at every cell
// it crosses), one physics step per iteration (the runner's move, a few additions, is timed with
// it). Reported per ghost and step (items).
void BM_GhostChaseComponentStep(benchmark::State& state) {
  hm::reset_process_state();
  hm::Harness h;
  h.frame_delta = 0.02f;
  game::choose_joystick_controls(h.prefs());
  content::register_procedural_assets(h.world());
  const maze::Maze& m = largest();
  h.load(kLargestMaze, "level7", [&m](hm::World& w) { content::build_level(w, m); });
  h.step();
  std::vector<game::GhostChase*> chases;
  for (const auto& o : h.world().objects()) {
    if (auto* c = o->get<game::GhostChase>()) {
      o->set_active(true);
      chases.push_back(c);
    }
  }
  h.step();
  hm::Object* runner = h.world().find("Player");
  runner->get<hm::CharacterMover>()->set_enabled(false);
  auto path = maze::find_help_path(m);
  if (!path || chases.empty()) std::abort();
  const auto& corners = path->corners;
  std::size_t leg = 0;
  hm::Vec3 at = corners.front();
  constexpr float kStep = content::maze::kRunSpeed * 0.02f;
  for (auto _ : state) {
    const hm::Vec3 to = corners[(leg + 1) % corners.size()] - at;
    if (glm::length(to) <= kStep) {
      leg = (leg + 1) % corners.size();
      at = corners[leg];
    } else {
      at += to * (kStep / glm::length(to));
    }
    runner->transform.set_position(at + hm::Vec3{0, 0.95f, 0});
    for (game::GhostChase* c : chases) c->on_physics_step();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(chases.size()));
  state.counters["ghosts"] = static_cast<double>(chases.size());
}
BENCHMARK(BM_GhostChaseComponentStep)->Unit(benchmark::kMicrosecond);

}  // namespace
