// Cost of physics in a maze-sized scene: one full frame, ray casts across the maze, and the
// rebuild of the static grid that follows a change of the static set.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"

namespace {

constexpr int kCells = 40;     // the maze is kCells x kCells cells ...
constexpr float kCell = 2.0f;  // ... of this size
constexpr int kWalls = 3000;
constexpr int kTriggers = 150;
constexpr int kFrameWorkers = 200;

struct Lcg {
  std::uint32_t state;
  std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
  int below(int n) { return static_cast<int>((next() >> 8) % static_cast<std::uint32_t>(n)); }
  float unit() { return static_cast<float>(next() >> 8) / static_cast<float>(1u << 24); }
};

// Runs through the maze: forward with gravity, turning a quarter when it meets a wall.
class Wanderer : public hm::Component {
public:
  void on_physics_step() override {
    auto* mover = object().get<hm::CharacterMover>();
    const float dt = time().delta;
    fall_ = mover->is_grounded() ? -1.0f : fall_ - 5.0f * dt;
    const hm::MoveResult r = mover->move(heading_ * (6.0f * dt) + hm::Vec3{0, fall_ * dt, 0});
    if (r.sides) heading_ = hm::Vec3{-heading_.z, 0, heading_.x};
  }

private:
  hm::Vec3 heading_{1, 0, 0};
  float fall_ = 0;
};

// Stands for the game's per-frame behaviours: a little arithmetic and a transform write.
class Spinner : public hm::Component {
public:
  void on_frame() override {
    phase_ += time().delta;
    transform().local_position.y = 0.5f + 0.25f * std::sin(phase_ * 3.0f);
    transform().rotate_about_world_up(90.0f * time().delta);
  }

private:
  float phase_ = 0;
};

class MazeScene {
public:
  MazeScene() : prefs_(std::make_unique<hm::MemoryStore>()), world_(prefs_) {
    Lcg rng{7};
    const float half = kCells * kCell * 0.5f;
    auto& floor = world_.create("Floor").add<hm::BoxCollider>();
    floor.size = {kCells * kCell, 1, kCells * kCell};
    floor.transform().local_position = {0, -0.5f, 0};

    // Wall segments on the cell edges: every slot is taken once, in a shuffled order.
    const int slots = 2 * kCells * (kCells + 1);
    std::vector<int> order(static_cast<std::size_t>(slots));
    for (int i = 0; i < slots; ++i) order[static_cast<std::size_t>(i)] = i;
    for (int i = slots - 1; i > 0; --i)
      std::swap(order[static_cast<std::size_t>(i)],
                order[static_cast<std::size_t>(rng.below(i + 1))]);
    for (int n = 0; n < kWalls; ++n) {
      const int slot = order[static_cast<std::size_t>(n)];
      const bool along_x = slot < kCells * (kCells + 1);
      const int k = along_x ? slot : slot - kCells * (kCells + 1);
      const auto a = static_cast<float>(k % kCells);
      const auto b = static_cast<float>(k / kCells);
      hm::Object& o = world_.create("Wall" + std::to_string(n));
      auto& wall = o.add<hm::BoxCollider>();
      if (along_x) {
        o.transform.local_position = {-half + (a + 0.5f) * kCell, 1, -half + b * kCell};
        wall.size = {kCell, 2, 0.2f};
      } else {
        o.transform.local_position = {-half + b * kCell, 1, -half + (a + 0.5f) * kCell};
        wall.size = {0.2f, 2, kCell};
      }
    }

    for (int n = 0; n < kTriggers; ++n) {
      hm::Object& o = world_.create("Gem" + std::to_string(n));
      o.tag = "Gem";
      const auto cx = static_cast<float>(rng.below(kCells));
      const auto cz = static_cast<float>(rng.below(kCells));
      o.transform.local_position = {-half + (cx + 0.5f) * kCell, 0.75f,
                                    -half + (cz + 0.5f) * kCell};
      if (n % 3 == 0) {
        auto& box = o.add<hm::BoxCollider>();
        box.size = {0.6f, 0.6f, 0.6f};
        box.is_trigger = true;
      } else {
        auto& sphere = o.add<hm::SphereCollider>();
        sphere.radius = 0.35f;
        sphere.is_trigger = true;
      }
    }

    hm::Object& runner = world_.create("Runner");
    runner.tag = "Player";
    runner.transform.local_position = {kCell * 0.5f, 1.1f, kCell * 0.5f};
    auto& mover = runner.add<hm::CharacterMover>();
    mover.radius = 0.4f;
    mover.height = 1.8f;
    runner.add<Wanderer>();

    for (int n = 0; n < kFrameWorkers; ++n) {
      hm::Object& o = world_.create("Spinner" + std::to_string(n));
      o.transform.local_position = {rng.unit() * 2 * half - half, 0.5f,
                                    rng.unit() * 2 * half - half};
      o.add<Spinner>();
    }
    world_.settle();
    world_.step_frame(1 / 60.0f);  // the first frame builds the grid
  }

  hm::World& world() { return world_; }

private:
  hm::Preferences prefs_;
  hm::World world_;
};

void BM_MazeFrame(benchmark::State& state) {
  MazeScene scene;
  for (auto _ : state) scene.world().step_frame(1 / 60.0f);
  state.counters["colliders"] = static_cast<double>(hm::physics(scene.world()).collider_count());
}
BENCHMARK(BM_MazeFrame)->Unit(benchmark::kMicrosecond);

// The physics share of a frame: the trigger pass of one physics step, and one move of the
// runner through the maze.
void BM_MazeTriggerPass(benchmark::State& state) {
  MazeScene scene;
  hm::PhysicsWorld& physics = hm::physics(scene.world());
  for (auto _ : state) physics.after_physics_step(scene.world());
}
BENCHMARK(BM_MazeTriggerPass)->Unit(benchmark::kMicrosecond);

void BM_MazeMove(benchmark::State& state) {
  MazeScene scene;
  auto* mover = scene.world().find("Runner")->get<hm::CharacterMover>();
  float sign = 1;
  for (auto _ : state) {
    // Back and forth at 6 units/s with gravity, pressing into whatever is there.
    benchmark::DoNotOptimize(mover->move({0.12f * sign, -0.02f, 0.05f * sign}));
    sign = -sign;
  }
}
BENCHMARK(BM_MazeMove)->Unit(benchmark::kMicrosecond);

void BM_MazeRaycast(benchmark::State& state) {
  MazeScene scene;
  hm::PhysicsWorld& physics = hm::physics(scene.world());
  Lcg rng{99};
  std::int64_t hits = 0;
  for (auto _ : state) {
    const float angle = rng.unit() * 6.2831853f;
    const hm::Vec3 origin{rng.unit() * 60 - 30, 1.0f, rng.unit() * 60 - 30};
    hm::RayHit hit;
    hits += physics.raycast(origin, {std::cos(angle), -0.01f, std::sin(angle)}, 40, hit) ? 1 : 0;
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) /
                                static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_MazeRaycast)->Unit(benchmark::kNanosecond);

// Toggling one wall changes the static set, so the next query rebuilds the grid.
void BM_MazeStaticRebuild(benchmark::State& state) {
  MazeScene scene;
  hm::PhysicsWorld& physics = hm::physics(scene.world());
  auto* wall = scene.world().find("Wall0")->get<hm::BoxCollider>();
  hm::RayHit hit;
  for (auto _ : state) {
    wall->set_enabled(false);
    wall->set_enabled(true);
    benchmark::DoNotOptimize(physics.raycast({0, 1, 0}, {1, 0, 0}, 1, hit));
  }
}
BENCHMARK(BM_MazeStaticRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
