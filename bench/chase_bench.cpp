// What the ghosts' chase field costs on the largest maze: one search over every open cell (run
// when the runner enters another cell), and one physics step of ghost work while the runner
// follows the help path, per ghost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "content/maze/chase_field.hpp"
#include "content/maze/help_path.hpp"
#include "content/maze/maze_file.hpp"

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

}  // namespace
